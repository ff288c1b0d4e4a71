#pragma once

#include "SlotReadouts.h"
#include "dsp/LinearRamp.h"
#include "effects/BoundValue.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>


namespace tolvar
{
class ModulationEngine;

// The ring modulator, type "ringmod".
class RingMod : public Effect
{
public:
    RingMod (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    struct Settings
    {
        float freq = 220.0f;   // Hz
        float spread = 0.0f;
        float shape = 0.0f;    // 0 sine, 1 triangle, 2 square
        float bias = 0.0f;
    };

    static const EffectParameters<Settings>& parameters();

private:
    SlotReadouts* blockCounter = nullptr;
    BoundSettings<Settings> bound;

    double sampleRate = 44100.0;
    double phaseLeft = 0.0, phaseRight = 0.0;
    dsp::LinearRamp frequencyRamp, biasRamp;
};
} // namespace tolvar
