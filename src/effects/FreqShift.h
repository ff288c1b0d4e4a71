#pragma once

#include "SlotReadouts.h"
#include "dsp/DelayRing.h"
#include "effects/Effect.h"
#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace tolvar
{
class ModulationEngine;

// The Hilbert frequency shifter with a feedback delay, type "freqshift".
class FreqShift : public Effect
{
public:
    FreqShift (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    double tailSeconds() const override;

    static const EffectParameterList& parameters();

private:
    // Four second-order all-pass sections, y = c (x + y[-2]) - x[-2].
    struct AllPassChain
    {
        std::array<float, 4> coefficients {};
        std::array<std::array<float, 4>, 4> states {}; // x[-1], x[-2], y[-1], y[-2] per section

        float process (float x) noexcept;
    };

    struct Channel
    {
        AllPassChain first, second;
        float firstBefore = 0.0f;
        double phase = 0.0;
        dsp::DelayRing ring;
    };

    void processChannel (Channel& channel, float* samples, int numSamples, double shiftHz, float gain, int delay);

    SlotReadouts* blockCounter = nullptr;
    std::atomic<float>* shift = nullptr;
    std::atomic<float>* spread = nullptr;
    std::atomic<float>* feedback = nullptr;
    std::atomic<float>* delay = nullptr;

    double sampleRate = 44100.0;
    std::array<Channel, 2> channels;
};
} // namespace tolvar
