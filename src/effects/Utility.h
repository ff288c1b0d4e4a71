#pragma once

#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace tolvar
{
// The stereo utility's processing, fed with its parameter values once per block. Each block it
// publishes the mean of mid², of side² and of mid × side and a block counter into four readouts.
class UtilityCore
{
public:
    struct Settings
    {
        float width = 1.0f;
        float monoBass = 0.0f;     // on/off
        float bassFreq = 120.0f;   // Hz
        float invertL = 0.0f;      // on/off
        float invertR = 0.0f;      // on/off
    };

    // The readouts the statistics go to (all four), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    juce::dsp::LinkwitzRileyFilter<float> lowPass, highPass;
    float lastCrossover = -1.0f;
    dsp::LinearRamp width;
    SlotReadouts* readouts = nullptr;
};

// Stereo width with an optional mono low band and per-channel polarity.
class Utility final : public CoreEffect<UtilityCore>
{
public:
    Utility (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
