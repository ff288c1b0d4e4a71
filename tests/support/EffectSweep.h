#pragma once

#include "support/AllocationCounter.h"
#include "support/Spectrum.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace tolvar::test
{
// One effect type's parameters at their defaults, for making effects of the type in a slot from
// the factory with some values set.
struct TypeRig
{
    using Adder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

    TypeRig (pid::EffectType effectType, Adder adder, int slotIndex = 0)
        : rig ([&] (auto& layout) { adder (layout, pid::effectPrefix (slotIndex, effectType)); }),
          prefix (pid::effectPrefix (slotIndex, effectType)),
          type (effectType),
          slot (slotIndex)
    {
    }

    void set (const juce::String& name, float value) { rig.set (prefix + name, value); }

    std::unique_ptr<Effect> make (const std::map<juce::String, float>& values)
    {
        for (const auto& [name, value] : values)
            set (name, value);
        return rig.create (slot, type);
    }

    // Sets the record's left and right values as stereo modulation would.
    void setPair (const juce::String& name, float left, float right)
    {
        auto* record = rig.engine().findRecord (prefix + name);
        ASSERT_NE (record, nullptr);
        record->left = left;
        record->right = right;
    }

    EffectRig rig;
    juce::String prefix;
    pid::EffectType type;
    int slot;
};

// Runs a factory-made effect at 44.1, 48 and 96 kHz in blocks of 1, 37 and 512 samples over noise,
// drawing every parameter of the type anew within its range for each stretch of audio, and expects
// finite output within the bound, no allocation in process and reset, and, for a type that takes
// no readouts, its slot's readouts left alone.
template <typename Adder>
void expectFiniteOverRandomParameters (pid::EffectType type, Adder&& adder, float bound, bool takesReadouts)
{
    constexpr int slot = 2;
    const auto prefix = pid::effectPrefix (slot, type);
    EffectRig rig ([&] (auto& layout) { adder (layout, prefix); });
    const auto records = rig.recordsOf (prefix);
    std::mt19937 random (static_cast<unsigned> (type));

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 1, 37, 512 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, blocks of " + juce::String (blockSize));
            auto effect = rig.create (slot, type);
            ASSERT_NE (effect, nullptr);
            effect->prepare (sampleRate, blockSize);
            juce::AudioBuffer<float> buffer (2, 2048);
            for (int round = 0; round < 6; ++round)
            {
                for (auto* record : records)
                    record->value.store (std::uniform_real_distribution<float> (record->minValue, record->maxValue) (random));
                fillNoise (buffer, 0.5f, static_cast<unsigned> (round));
                {
                    const AllocationCounter allocations;
                    processInBlocks (buffer, blockSize, [&] (auto& view) { effect->process (view); });
                    if (round == 3)
                        effect->reset();
                    ASSERT_EQ (allocations.count(), 0u);
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const float y = buffer.getSample (c, i);
                        ASSERT_TRUE (std::isfinite (y) && std::abs (y) <= bound) << "round " << round << ", sample " << i << ": " << y;
                    }
            }
        }

    if (! takesReadouts)
    {
        for (const float readout : rig.engine().readouts[slot])
            EXPECT_EQ (readout, 0.0f);
    }
}

// The impulse response of channel 0 of an effect prepared at the rate, over the given length.
inline juce::AudioBuffer<float> impulseResponse (Effect& effect, double sampleRate, int length, int channels = 1)
{
    effect.prepare (sampleRate, length);
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, 1.0f);
    effect.process (buffer);
    return buffer;
}

// The frequency of the strongest response of a channel within the span (a fraction) around a
// guess, on a grid of 0.05 %.
inline double peakNear (const juce::AudioBuffer<float>& response, int channel, double guess, double sampleRate,
                        double span = 0.04)
{
    double best = guess, bestMagnitude = -1.0;
    for (double f = guess * (1.0 - span); f <= guess * (1.0 + span); f *= 1.0005)
    {
        const double magnitude = std::abs (dftAt (response.getReadPointer (channel), response.getNumSamples(), f, sampleRate));
        if (magnitude > bestMagnitude)
            best = f, bestMagnitude = magnitude;
    }
    return best;
}

using EffectAdder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);

// A factory-made effect of one type in one slot, over a rig that holds only that type's parameters.
struct SlotEffect
{
    std::unique_ptr<EffectRig> rig;
    std::unique_ptr<Effect> effect;
};

// The effect with the given parameter values (by suffix), prepared for blocks of up to 512 samples.
inline SlotEffect makeSlotEffect (pid::EffectType type, EffectAdder adder, int slot,
                                  const std::map<juce::String, float>& values, double sampleRate = 48000.0)
{
    const auto prefix = pid::effectPrefix (slot, type);
    SlotEffect made { std::make_unique<EffectRig> ([&] (auto& layout) { adder (layout, prefix); }), {} };
    for (const auto& [suffix, value] : values)
        made.rig->set (prefix + suffix, value);
    made.effect = made.rig->create (slot, type);
    made.effect->prepare (sampleRate, 512);
    return made;
}

// Runs a factory-made effect over randomised parameter values at 44.1, 48 and 96 kHz in blocks of
// 1, 37 and 512 samples of full-scale noise, mono and stereo: the output stays finite and below the
// bound, and neither process nor reset allocates.
inline void expectFiniteBoundedAndAllocationFree (pid::EffectType type, EffectAdder adder, float bound)
{
    constexpr int slot = 2;
    const auto prefix = pid::effectPrefix (slot, type);
    EffectRig rig ([&] (auto& layout) { adder (layout, prefix); });
    const auto records = rig.recordsOf (prefix);
    ASSERT_FALSE (records.empty());
    std::mt19937 random (static_cast<unsigned> (type));
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto effect = rig.create (slot, type);
        ASSERT_NE (effect, nullptr) << pid::effectKeys[type - 1];
        effect->prepare (sampleRate, 512);
        for (int channels : { 1, 2 })
            for (int blockSize : { 1, 37, 512 })
            {
                juce::AudioBuffer<float> buffer (channels, blockSize);
                const int blocks = std::max (8, 4096 / blockSize);
                for (int b = 0; b < blocks; ++b)
                {
                    if (b % 4 == 0)
                        for (auto* record : records)
                            record->value.store (record->minValue + (record->maxValue - record->minValue) * unit (random));
                    fillNoise (buffer, 1.0f, random());
                    {
                        AllocationCounter allocations;
                        effect->process (buffer);
                        if (b == blocks / 2)
                            effect->reset();
                        ASSERT_EQ (allocations.count(), 0u) << sampleRate << " Hz, block " << blockSize;
                    }
                    for (int c = 0; c < channels; ++c)
                        for (int i = 0; i < blockSize; ++i)
                        {
                            const float y = buffer.getSample (c, i);
                            ASSERT_TRUE (std::isfinite (y) && std::abs (y) < bound)
                                << y << " at " << sampleRate << " Hz, block " << blockSize << ", channel " << c;
                        }
                }
            }
    }
}
} // namespace tolvar::test
