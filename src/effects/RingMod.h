#pragma once

#include "effects/Effect.h"
#include "effects/EffectParameters.h"
#include "SlotReadouts.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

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

    static const EffectParameterList& parameters();

private:
    SlotReadouts* blockCounter = nullptr;
    std::atomic<float>* freq = nullptr;
    std::atomic<float>* spread = nullptr;
    std::atomic<float>* shape = nullptr;
    std::atomic<float>* bias = nullptr;

    double sampleRate = 44100.0;
    double phaseLeft = 0.0, phaseRight = 0.0;
    dsp::LinearRamp frequencyRamp, biasRamp;
};
} // namespace tolvar
