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

    // The carrier at a phase in cycles: 0 sine, 1 triangle (the arc sine of the sine), 2 a soft
    // square (tanh of 8 sines); any other shape is the sine. The icon draws it too.
    static float carrier (int shape, double phase) noexcept;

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
