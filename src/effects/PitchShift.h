#pragma once

#include "dsp/DelayRing.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
// One delay-line pitch-shifting voice: two taps half a window apart sweep through the recent input at a
// speed set by the ratio and are crossfaded with sin² weights, so each tap is silent while it jumps back.
class PitchShifter
{
public:
    // Sizes the store for windows up to the given length in samples (allocates).
    void prepare (double longestWindowSamples);
    void reset() noexcept;

    // Clamped to 8 samples and to the longest the store allows.
    void setWindow (double samples) noexcept;
    double getWindow() const noexcept { return window; }
    int getStoreSize() const noexcept { return store.length(); }

    float processSample (float input, double ratio) noexcept;

private:
    dsp::DelayRing store;
    bool prepared = false;
    double phase = 0.0;
    double window = 2048.0;
    double longestWindow = 2048.0;
};

// The pitch shifter's processing: one shifter per channel with its output fed back into its input.
class PitchShiftCore
{
public:
    struct Settings
    {
        float pitch = 12.0f;      // semitones
        float fine = 0.0f;        // cents
        float spread = 0.0f;      // cents between the channels, the left sharp
        float window = 60.0f;     // ms
        float feedback = 0.0f;
    };

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    double tailSeconds (const Settings& settings) const noexcept;

private:
    double sampleRate = 44100.0;
    // The rate the tail reads: a host may ask for the tail on another thread while prepare runs.
    std::atomic<double> tailRate { 44100.0 };
    std::array<PitchShifter, 2> shifters;
    std::array<float, 2> feedbackMemory {};
    dsp::LinearRamp window;
    bool prepared = false;
};

// The two-tap delay-line pitch shifter, type "pitch". Its taps sit half a window behind the input;
// that delay is part of the sound, so no latency is reported.
class PitchShift final : public CoreEffect<PitchShiftCore>
{
public:
    PitchShift (ModulationEngine& modulation, const juce::String& prefix);

    double tailSeconds() const override { return core.tailSeconds (readSettings()); }

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
