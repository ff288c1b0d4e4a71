#pragma once

#include "support/EffectRig.h"
#include "support/RegisteredTypes.h"
#include "support/TestSignals.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace tolvar::test
{
// One effect type in a slot of its own parameter tree, made by the factory and rendered in blocks.
class SlotEffectRun
{
public:
    static constexpr int slot = 2;

    SlotEffectRun (pid::EffectType effectType, ParameterAdder adder,
                   std::initializer_list<std::pair<const char*, float>> values = {})
        : type (effectType), prefix (pid::effectPrefix (slot, effectType)),
          rig ([this, adder] (auto& layout) { adder (layout, prefix); })
    {
        for (const auto& [suffix, value] : values)
            set (suffix, value);
    }

    SlotEffectRun (const SlotEffectRun&) = delete;

    SlotEffectRun& set (const char* suffix, float value)
    {
        rig.set (prefix + suffix, value);
        return *this;
    }

    std::unique_ptr<Effect> make (double sampleRate, int block = 512, bool lowLatency = false)
    {
        auto effect = createEffect (slot, type, rig.engine(), rig.tempo, &rig.sidechain, lowLatency);
        effect->prepare (sampleRate, block);
        return effect;
    }

    juce::AudioBuffer<float> render (juce::AudioBuffer<float> buffer, double sampleRate, int block = 512,
                                     bool lowLatency = false)
    {
        auto effect = make (sampleRate, block, lowLatency);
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

    pid::EffectType type;
    juce::String prefix;
    EffectRig rig;
};
} // namespace tolvar::test
