#pragma once

#include "SlotReadouts.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The ring modulator's processing, fed with its values once per block.
class RingModCore
{
public:
    struct Settings
    {
        float freq = 220.0f;   // Hz
        float spread = 0.0f;
        float shape = 0.0f;    // 0 sine, 1 triangle, 2 square
        float bias = 0.0f;
    };

    void setBlockCounter (SlotReadouts* counter) noexcept { blockCounter = counter; }
    void prepare (double sampleRate, int maximumBlockSize, const Settings& settings);
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;
    void reset (const Settings& settings) noexcept;

private:
    SlotReadouts* blockCounter = nullptr;
    double sampleRate = 44100.0;
    double phaseLeft = 0.0, phaseRight = 0.0;
    dsp::LinearRamp frequencyRamp, biasRamp;
};

// The ring modulator, type "ringmod".
class RingMod final : public CoreEffect<RingModCore>
{
public:
    RingMod (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();
};
} // namespace tolvar
