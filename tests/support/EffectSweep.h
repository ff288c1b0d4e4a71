#pragma once

#include "support/AllocationCounter.h"
#include "support/Spectrum.h"
#include "support/EffectRig.h"
#include "support/TypeRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace tolvar::test
{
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
        for (const float readout : rig.engine().readouts (slot).snapshot())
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

// A prepared effect of one type in one slot, with the rig its records live in.
struct SlotEffect
{
    std::unique_ptr<TypeRig> rig;
    std::unique_ptr<Effect> effect;
};

// The effect with the given parameter values (by suffix), prepared for blocks of up to 512 samples.
inline SlotEffect makeSlotEffect (pid::EffectType type, TypeRig::Adder adder, int slot,
                                  const std::map<juce::String, float>& values, double sampleRate = 48000.0)
{
    SlotEffect made { std::make_unique<TypeRig> (type, adder, slot), {} };
    made.effect = made.rig->make (values);
    made.effect->prepare (sampleRate, 512);
    return made;
}
} // namespace tolvar::test
