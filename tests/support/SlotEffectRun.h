#pragma once

#include "support/RegisteredTypes.h"
#include "support/TypeRig.h"
#include "support/TestSignals.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace tolvar::test
{
// One effect type in slot 2 of its own parameter tree, rendered in blocks.
class SlotEffectRun : public TypeRig
{
public:
    static constexpr int slot = 2;

    SlotEffectRun (pid::EffectType effectType, Adder adder, std::initializer_list<std::pair<const char*, float>> values = {})
        : TypeRig (effectType, adder, slot)
    {
        for (const auto& [suffix, value] : values)
            set (suffix, value);
    }

    SlotEffectRun& set (const char* suffix, float value)
    {
        TypeRig::set (suffix, value);
        return *this;
    }

    juce::AudioBuffer<float> render (juce::AudioBuffer<float> buffer, double sampleRate, int block = 512,
                                     bool lowLatency = false)
    {
        auto effect = create (sampleRate, block, lowLatency);
        processInBlocks (buffer, block, [&] (auto& view) { effect->process (view); });
        return buffer;
    }

    // Output over input level in dB of a sine, measured over the second half of a quarter second.
    float sineGainDb (double frequency, double sampleRate, float amplitude = 0.1f)
    {
        const int length = static_cast<int> (sampleRate / 4);
        juce::AudioBuffer<float> input (2, length);
        fillSine (input, frequency, sampleRate, amplitude);
        const auto output = render (input, sampleRate);
        return rmsDb (output, 0, length / 2, length / 2) - rmsDb (input, 0, length / 2, length / 2);
    }

    // Where the peak of a small impulse comes out.
    int impulseDelay (double sampleRate, bool lowLatency = false, int length = 2048)
    {
        juce::AudioBuffer<float> input (2, length);
        input.clear();
        input.setSample (0, 0, 0.001f);
        input.setSample (1, 0, 0.001f);
        const auto output = render (input, sampleRate, 512, lowLatency);
        int peak = 0;
        for (int i = 1; i < length; ++i)
            if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, peak)))
                peak = i;
        return peak;
    }
};
} // namespace tolvar::test
