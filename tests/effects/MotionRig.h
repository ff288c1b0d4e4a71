#pragma once

#include "support/AllocationCounter.h"
#include "support/TypeRig.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace tolvar::test
{
// One motion effect type in slot 0 of its own parameter tree; set reports a name the effect lacks.
class MotionRig : public TypeRig
{
public:
    MotionRig (pid::EffectType effectType, const std::function<void (Layout&, const juce::String&)>& addParameters)
        : TypeRig (effectType, addParameters, 0), tempo (rig.tempo)
    {
    }

    bool set (const juce::String& name, float value) { return trySet (name, value); }

    TempoProvider& tempo;
};

// A buffer of a sine of the given frequency on every channel.
inline juce::AudioBuffer<float> sine (int channels, int numSamples, double hz, double sampleRate, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    fillSine (buffer, hz, sampleRate, level);
    return buffer;
}

// Runs a buffer through an effect in blocks of the given size.
inline void processInBlocks (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize)
{
    processInBlocks (buffer, blockSize, [&effect] (auto& view) { effect.process (view); });
}

// Magnitude of one frequency in a channel (a single-bin DFT over the given range, Hann-windowed).
inline double magnitudeAt (const juce::AudioBuffer<float>& buffer, int channel, double hz, double sampleRate,
                           int start, int numSamples)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (numSamples - 1));
        const double x = w * buffer.getSample (channel, start + i);
        const double angle = juce::MathConstants<double>::twoPi * hz * i / sampleRate;
        re += x * std::cos (angle);
        im -= x * std::sin (angle);
        windowSum += w;
    }
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

// Sets parameters by name, failing the test for a name the effect does not have.
inline void setAll (MotionRig& rig, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [name, value] : values)
        EXPECT_TRUE (rig.set (name, value)) << name;
}

// Shared checks of every motion effect: output stays finite and bounded under random settings at
// the usual rates and block sizes, process never allocates and writes no readout past its own
// (the first, unless the effect writes more).
inline void expectFiniteAndBoundedOverRandomSettings (MotionRig& rig, float bound, int ownReadouts = 1)
{
    std::mt19937 random (7);
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int blockSize : { 1, 37, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (blockSize));
            auto effect = rig.create (rate, blockSize);
            ASSERT_NE (effect, nullptr);
            auto buffer = noise (2, 4096, static_cast<unsigned> (blockSize));
            float peak = 0.0f;
            bool finite = true;
            size_t allocations = 0;
            for (int round = 0; round < 6; ++round)
            {
                rig.randomise (random);
                fillNoise (buffer, 1.0f, static_cast<unsigned> (round));
                {
                    AllocationCounter counter;
                    processInBlocks (*effect, buffer, blockSize);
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
            for (int k = ownReadouts; k < ModulationEngine::numReadouts; ++k)
                EXPECT_EQ (rig.readout (k), 0.0f) << k;
        }
}

// Runs stereo noise through a new effect and compares every output sample with
// expected (input, channel, index), within the tolerance.
template <typename Expected>
void expectOutputOfNoise (MotionRig& rig, double sampleRate, int blockSize, int numSamples, Expected&& expected,
                          float tolerance)
{
    auto effect = rig.create (sampleRate, blockSize);
    auto buffer = noise (2, numSamples, static_cast<unsigned> (blockSize));
    const auto input = buffer;
    processInBlocks (*effect, buffer, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), expected (input, c, i), tolerance) << "channel " << c << ", sample " << i;
}

// The block counter in readout 0: one step per processed block, back at its start after 4096.
inline void expectBlockCounter (MotionRig& rig)
{
    auto effect = rig.create (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    rig.readouts().set (0, 17.0f);
    effect->process (buffer);
    EXPECT_EQ (rig.readout (0), 18.0f);
    for (int i = 1; i < 4096; ++i)
        effect->process (buffer);
    EXPECT_EQ (rig.readout (0), 17.0f);
}
// A one-channel buffer comes out as the left channel of a stereo run whose two inputs are that
// channel: only channel 0 is written, and the right side's settings leave it alone.
inline void expectMonoIsTheStereoLeft (MotionRig& rig, int blockSize)
{
    auto mono = noise (1, 8192, 3);
    juce::AudioBuffer<float> stereo (2, 8192);
    stereo.copyFrom (0, 0, mono, 0, 0, 8192);
    stereo.copyFrom (1, 0, mono, 0, 0, 8192);
    auto forStereo = rig.create (48000.0, blockSize), forMono = rig.create (48000.0, blockSize);
    processInBlocks (*forStereo, stereo, blockSize);
    processInBlocks (*forMono, mono, blockSize);
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}
} // namespace tolvar::test
