#pragma once

#include "effects/MotionRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace tolvar::test
{
// Sets parameters by name, failing the test for a name the effect does not have.
inline void setAll (MotionRig& rig, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [name, value] : values)
        EXPECT_TRUE (rig.set (name, value)) << name;
}

// Shared checks of every motion effect: output stays finite and bounded under random settings at
// the usual rates and block sizes, process never allocates.
inline void expectFiniteAndBoundedOverRandomSettings (MotionRig& rig, float bound)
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
        }
}

// The block counter in readout 0: one step per processed block, back at its start after 4096.
inline void expectBlockCounter (MotionRig& rig)
{
    auto effect = rig.create (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    rig.readoutRef (0) = 17.0f;
    effect->process (buffer);
    EXPECT_EQ (rig.readout (0), 18.0f);
    for (int i = 1; i < 4096; ++i)
        effect->process (buffer);
    EXPECT_EQ (rig.readout (0), 17.0f);
}
} // namespace tolvar::test
