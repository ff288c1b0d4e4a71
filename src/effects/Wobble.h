#pragma once

#include "dsp/DelayRing.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// The wobble's processing: a short delay line read by a slow wow and a fast flutter sine. At the start
// of each block it publishes both phases.
class WobbleCore
{
public:
    struct Settings
    {
        float amount = 10.0f;        // %
        float balance = 10.0f;       // % towards flutter
        float wowRate = 0.4f;        // Hz
        float flutterRate = 8.0f;    // Hz
        float stereo = 0.0f;         // on/off
    };

    // The delay swings at a rate, in ms either side of the base delay.
    static float wowDepthMs (float rate) noexcept;
    static float flutterDepthMs (float rate) noexcept;

    // The readouts written (entries 0 and 1), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    int latencySamples() const noexcept { return baseDelay; }

private:
    double sampleRate = 44100.0;
    int baseDelay = 0, ringLength = 16;
    std::array<dsp::DelayRing, 2> rings;
    double wowPhase = 0.0, flutterPhase = 0.0;
    bool ringClear = false;
    SlotReadouts* readouts = nullptr;
};

// Wobble: tape-style pitch wobble from a wow and a flutter oscillator sharing one amount.
class WobbleEffect final : public CoreEffect<WobbleCore>
{
public:
    WobbleEffect (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    int latencySamples() const override { return core.latencySamples(); }
};
} // namespace tolvar
