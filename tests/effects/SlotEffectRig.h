#pragma once

#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>
#include <utility>

namespace tolvar::test
{
// One effect type in slot 0 of an effect rig, built by the factory; parameters set by their names
// after the prefix.
class SlotEffectRig
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    SlotEffectRig (pid::EffectType effectType, const std::function<void (Layout&, const juce::String&)>& addParameters)
        : type (effectType),
          prefix (pid::effectPrefix (0, effectType)),
          rig ([&] (Layout& layout) { addParameters (layout, prefix); })
    {
    }

    std::unique_ptr<Effect> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto effect = rig.create (0, type);
        if (effect != nullptr)
            effect->prepare (sampleRate, blockSize);
        return effect;
    }

    void set (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [name, value] : values)
            rig.set (prefix + name, value);
    }

    void randomise (std::mt19937& random)
    {
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        for (auto* record : rig.recordsOf (prefix))
            record->value.store (record->range.convertFrom0to1 (uniform (random)));
    }

    float readout (int index) { return rig.engine().readouts[0][static_cast<size_t> (index)]; }

    TempoProvider& tempo() { return rig.tempo; }

    const pid::EffectType type;
    const juce::String prefix;

private:
    EffectRig rig;
};

// Runs a buffer through an effect in views of at most blockSize samples.
inline void runInBlocks (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize)
{
    processInBlocks (buffer, blockSize, [&] (auto& view) { effect.process (view); });
}

// Runs stereo noise through a new effect and compares every output sample with
// expected (input, channel, index), within the tolerance.
template <typename Expected>
void expectOutputOfNoise (SlotEffectRig& rig, double sampleRate, int blockSize, int numSamples, Expected&& expected,
                          float tolerance)
{
    auto effect = rig.create (sampleRate, blockSize);
    auto buffer = noise (2, numSamples, static_cast<unsigned> (blockSize));
    const auto input = buffer;
    runInBlocks (*effect, buffer, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), expected (input, c, i), tolerance) << "channel " << c << ", sample " << i;
}

// The Hann-windowed magnitude of one frequency in a channel's samples start .. start + length - 1.
inline double magnitudeAt (const juce::AudioBuffer<float>& buffer, int channel, double hz, double sampleRate, int start,
                           int length)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
        const double x = w * buffer.getSample (channel, start + i);
        const double angle = juce::MathConstants<double>::twoPi * hz * i / sampleRate;
        re += x * std::cos (angle);
        im -= x * std::sin (angle);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// Random settings at the usual rates and block sizes: the output stays finite and below the bound,
// and process never allocates.
inline void expectFiniteAndBoundedOverRandomSettings (SlotEffectRig& rig, float bound)
{
    std::mt19937 random (7);
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 1, 37, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            auto effect = rig.create (rate, blockSize);
            ASSERT_NE (effect, nullptr);
            juce::AudioBuffer<float> buffer (2, 4096);
            float peak = 0.0f;
            bool finite = true;
            size_t allocations = 0;
            for (int round = 0; round < 6; ++round)
            {
                rig.randomise (random);
                fillNoise (buffer, 1.0f, static_cast<unsigned> (round + blockSize));
                {
                    AllocationCounter counter;
                    runInBlocks (*effect, buffer, blockSize);
                    allocations += counter.count();
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                    {
                        const float x = buffer.getSample (c, i);
                        finite = finite && std::isfinite (x);
                        peak = std::fmax (peak, std::fabs (x));
                    }
            }
            EXPECT_TRUE (finite);
            EXPECT_LT (peak, bound);
            EXPECT_EQ (allocations, 0u);
        }
}
} // namespace tolvar::test
