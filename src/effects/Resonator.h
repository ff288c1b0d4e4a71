#pragma once

#include "ModulationEngine.h"
#include "dsp/DelayRing.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tolvar
{
// Four tuned delay-line resonators playing a chord on a note. After each block it publishes the
// four voices' peaks in its slot's readouts 0 to 3.
class Resonator final : public Effect
{
public:
    static constexpr int numVoices = 4;

    Resonator (ModulationEngine& modulation, const juce::String& prefix);

    // The nine chord names, in the order of the "chord" choice.
    static const juce::StringArray& chordNames();

    static const EffectParameterList& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

private:
    struct Voice
    {
        dsp::DelayRing delayLine;
        float lowPass = 0.0f;
        float delay = 100.0f;   // negative: not tuned yet, the next block starts on its target
        float leftGain = 1.0f, rightGain = 1.0f;
    };

    const std::atomic<float>* noteValue;
    const std::atomic<float>* chordValue;
    const std::atomic<float>* decayValue;
    const std::atomic<float>* brightnessValue;
    const std::atomic<float>* spreadValue;
    SlotReadouts* readouts = nullptr;

    double sampleRate = 44100.0;
    int length = 0;
    std::array<Voice, numVoices> voices;
};
} // namespace tolvar
