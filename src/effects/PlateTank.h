#pragma once

#include "dsp/DelayRing.h"
#include "dsp/FirstOrderSection.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tolvar::plate
{
// Which knob segment a decay value falls in, and how far along it.
struct KnobPoint
{
    int row;
    float fraction;
};

KnobPoint rowAt (float decay) noexcept;

// The six losses D0..D5 of a model at a decay value, interpolated between the knob points.
std::array<float, 6> lossesAt (int model, float decay) noexcept;

// The decay loss in dB per second at a frequency: the five loss sections' shelves at a 0.2 s loop.
float lossDbPerSecond (int model, float decay, float hz) noexcept;

// One figure-eight plate network: four input diffusers, then two halves (modulated all-pass, delay,
// five loss shelves and a broadband gain, all-pass, delay) each feeding the other, read by seven
// signed output taps, an early tap and the diffusers' onset mix.
class Tank
{
public:
    // Sizes every line for the longest model at the rate; `scale` lengthens the whole tank.
    void prepare (double sampleRate, float scale, int seed);
    // The geometry of a model: line lengths, taps and onset mix; clears the tank.
    void build (int model, int tankIndex);
    // Loss shelves and broadband gain per half from the losses and the loop times, held so that no
    // half's loop gain exceeds 1 at any frequency.
    void setLosses (int model, const std::array<float, 6>& losses);
    void clear() noexcept;

    // How fast the tank decays at a frequency, in dB per second: both halves' losses over both
    // halves' loop times.
    double decayDbPerSecond (double hz) const noexcept;

    float process (float x, float modulationDepth, float frontScale) noexcept;

private:
    struct Half
    {
        dsp::DelayRing modulated, firstDelay, secondAllPass, secondDelay;
        double modulatedDelay = 1.0;
        int firstLength = 2, secondAllPassLength = 2, secondLength = 2;
        double loopSeconds = 0.0;
        std::array<dsp::FirstOrderSection, 5> loss;
        float broadband = 0.0f;
        double phase = 0.0, smoothed = 0.0, target = 0.0, countdown = 0.0;
    };

    struct Tap
    {
        int half, line, delay;
        float gain;
    };

    double sampleRate = 48000.0;
    float lengthScale = 1.0f;
    std::array<dsp::DelayRing, 4> diffusers;
    std::array<int, 4> diffuserDelays { 1, 1, 1, 1 };
    std::array<Half, 2> halves;
    std::array<float, 2> crossFeedback {};
    std::array<Tap, 7> taps {};
    Tap early {};
    std::array<float, 4> onsetWeights {};
    juce::Random random;
};

// The short echo that fills out the shortest decays: a delay and four all-passes after the tank.
class Hold
{
public:
    void prepare (double sampleRate);
    void setDelay (int samples) noexcept { delay = samples; }
    void clear() noexcept;
    float process (float y, float level) noexcept;

private:
    dsp::DelayRing line;
    std::array<dsp::DelayRing, 4> allPasses;
    std::array<int, 4> allPassDelays { 1, 1, 1, 1 };
    int delay = 1;
};
} // namespace tolvar::plate
