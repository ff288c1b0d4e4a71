#pragma once

#include "dsp/Biquad.h"
#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace tolvar
{
namespace doubler
{
    // Per style ("I", "II", "III"), in ms: channel 0's window runs from w0 + w1 s to w2 + w3 s and
    // channel 1's from w4 + w5 s to w6 + w7 s, s being the delay scale.
    inline constexpr std::array<std::array<double, 8>, 3> windows { {
        { 1.19, 16.01, 0.95, 35.92, 0.49, 20.04, 0.31, 40.06 },
        { 0.9, 1.9, 0.18, 15.8, 1.8, 24.0, 1.76, 37.42 },
        { 1.6, 4.42, 1.65, 43.92, 1.5, 6.0, 1.5, 45.46 },
    } };

    // The detune and delay knobs' law: 2^(2 v - 1), from 0.5 to 2, 1 at mid travel.
    float spread (float v) noexcept;

    // The whole cents each channel's copy is detuned by, for a detune knob and a style row; style
    // "III" swaps the sides.
    std::array<int, 2> channelCents (float detune, int styleRow) noexcept;
} // namespace doubler

// The doubler's processing: above the focus frequency each channel feeds a delay line that a read
// head plays a few cents sharp or flat, sweeping across a window and jumping back, where the past
// best matches, with a short crossfade.
class DoublerCore
{
public:
    struct Settings
    {
        float mix = 1.0f;
        float detune = 0.5f;
        float delay = 0.5f;
        float focus = 0.0f;
        float output = 1.0f / 3.0f;
        float style = 0.0f;
    };

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // Samples left of the crossfade of a channel's last splice; 0 between splices.
    int crossfadeRemaining (int channel) const noexcept { return voices[static_cast<size_t> (channel)].countdown; }

private:
    struct Voice
    {
        double position = 0.0, oldPosition = 0.0;
        int countdown = 0;
    };

    struct Window
    {
        double shortest, longest;   // samples
    };

    std::array<Window, 2> windowsFor (int row, float delay) const noexcept;
    void setRampTargets (const Settings& settings) noexcept;
    double bestSplice (const dsp::DelayRing& line, double position, double target) noexcept;

    double sampleRate = 48000.0;
    std::array<dsp::DelayRing, 2> lines;
    std::array<Voice, 2> voices;
    std::array<std::array<dsp::BiquadSection<double>, 2>, 2> lowPass, highPass;
    double designedFor = -1.0;
    int crossfade = 8, searchRadius = 4, correlationLength = 8;
    std::vector<float> playing, candidates;   // the splice search's reads, sized in prepare
    dsp::LinearRamp wetMix, dry, outputGain;
};

// Doubler: a detuned, slightly delayed copy of the highs on each side, spliced where it matches.
class DoublerEffect final : public CoreEffect<DoublerCore>
{
public:
    DoublerEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return 0.06; }
};
} // namespace tolvar
