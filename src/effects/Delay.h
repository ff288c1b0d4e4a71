#pragma once

#include "Effect.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;
template <typename Settings>
class BoundSettings;

// The delay's parameter values and the host tempo as one block reads them.
struct DelayControls
{
    float time = 350.0f;       // ms, or the division zone while synced
    float sync = 0.0f;
    float feedback = 0.35f;
    float lowpass = 8000.0f;   // Hz, in the feedback path
    float tone = 0.5f;
    float toneOn = 0.0f;
    float mode = 1.0f;         // "Ping-pong", "Stereo", "Wide", then left shares 3/4 ... 1/4
    double bpm = 120.0;
};

// Two one-channel delay lines with filtered feedback, a tone tilt and eight stereo modes. It writes
// only the delayed signal.
class DelayCore
{
public:
    // The left delay as a share of the base delay, per stereo mode.
    static constexpr std::array<float, 8> leftShare { 1.0f, 1.0f, 1.08f, 0.75f, 2.0f / 3.0f, 0.5f, 1.0f / 3.0f, 0.25f };

    void prepare (double sampleRate, int maximumBlockSize, const DelayControls& controls);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const DelayControls& controls) noexcept;

    // The right (base) delay in samples for the controls: at least 1, at most 2.4 s.
    float baseDelaySamples (const DelayControls& controls) const noexcept;
    // The left delay in samples: the mode's share of the base, held to the same limits.
    float leftDelaySamples (const DelayControls& controls) const noexcept;
    // Time to fall by 60 dB plus one pass of the longer side.
    double tailSeconds (const DelayControls& controls) const noexcept;

private:
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        std::array<std::array<float, 2>, 2> state {};   // per channel, transposed direct form II
        bool inUse = false;

        float process (float x, size_t channel) noexcept;
    };

    void updateFeedbackFilter (float cutoff) noexcept;
    void updateTone (float tone) noexcept;

    double sampleRate = 44100.0;
    int capacity = 0;
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>, 2> lines;
    juce::dsp::IIR::Coefficients<float>::Ptr feedbackCoefficients;
    std::array<juce::dsp::IIR::Filter<float>, 2> feedbackFilters;
    float lastCutoff = -1.0f;
    Biquad toneLowPass, toneHighPass;
    float lastTone = -1.0f;
    float leftTime = 1.0f, rightTime = 1.0f, glide = 0.0f;
    dsp::LinearRamp feedbackRamp;
    float activity = 0.0f;
    bool firstRun = true;
};

// The stereo delay, type "delay". It also owns the table of tempo divisions that every tempo-synced
// part of the system indexes; a stored division is an index into `divisions`.
class Delay : public Effect
{
public:
    Delay (ModulationEngine& modulation, juce::String prefix, const TempoProvider& tempo);
    ~Delay() override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    struct Division
    {
        const char* name;
        float beats; // quarter notes
    };

    // Each note value straight, triplet and dotted, so not sorted by length. The indices are stored
    // in presets and sessions: the rows never move.
    static constexpr std::array<Division, 14> divisions { {
        { "1/32", 0.125f },
        { "1/16T", 1.0f / 6.0f },
        { "1/16", 0.25f },
        { "1/16D", 0.375f },
        { "1/8T", 1.0f / 3.0f },
        { "1/8", 0.5f },
        { "1/8D", 0.75f },
        { "1/4T", 2.0f / 3.0f },
        { "1/4", 1.0f },
        { "1/4D", 1.5f },
        { "1/2T", 4.0f / 3.0f },
        { "1/2", 2.0f },
        { "1/2D", 3.0f },
        { "1/1", 4.0f },
    } };

    // The division indices from shortest to longest. It only swaps neighbours, so it is its own
    // inverse: entry d is also the place of division d in the length order.
    static constexpr std::array<int, 14> divisionsByLength { { 0, 1, 2, 4, 3, 5, 7, 6, 8, 10, 9, 11, 12, 13 } };

    // The division that a position of the "time" knob selects while the delay is synced: the
    // knob's travel is cut into 14 zones in order of length.
    static int divisionAt (float timeValue);

    // A "time" value inside the zone of the division; an index outside 0..13 gives mid-travel.
    static float timeForDivision (int division);

    // The length of a division in seconds, the index clamped to 0..13 and the tempo floored at
    // 20 beats per minute (a host that reports no tempo still gives a finite time).
    static double secondsForDivision (int division, double beatsPerMinute);

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);

private:
    DelayControls readControls() const noexcept;

    const TempoProvider& tempo;
    // Held by pointer so that this header, which every tempo-synced part includes for the division
    // table, does not pull in the modulation engine.
    std::unique_ptr<BoundSettings<DelayControls>> parameters;
    DelayCore core;
};
} // namespace tolvar
