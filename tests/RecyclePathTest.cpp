/*
 * Drives a feedback delay the way a block processor would, reading the delayed output into a block
 * with add, then storing that block's final output with write, while a ramp supplies the gain.
 */
#include "RecyclePath.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
TEST (RecyclePath, FeedsTheOutputBackThirtyTwoSamplesLaterWithASoftLimit)
{
    RecyclePath path;
    path.clear();
    dsp::LinearRamp amount;
    amount.setCurrentAndTarget (0.5f);

    // Sub-blocks of odd lengths around the ring: what was written comes back exactly 32 samples on.
    const int lengths[] { 7, 32, 1, 20, 12 };
    // The block lengths add up to 72 samples, so history keeps the whole run and serves as the
    // reference the ring is compared with.
    juce::AudioBuffer<float> history (2, 72);
    history.clear();
    int pos = 0;
    for (int len : lengths)
    {
        juce::AudioBuffer<float> block (2, len);
        block.clear();
        path.add (block, 0, len, amount);
        for (int i = 0; i < len; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const int t = pos + i;
                const float back = t >= 32 ? history.getSample (c, t - 32) * 0.5f : 0.0f;
                // Channel 0 returns at 1.5 to 7.5 after the gain of 0.5, so it is bent every time;
                // channel 1 peaks at 0.625 and must come back unchanged.
                const float expected = std::abs (back) > 1.0f ? std::copysign (std::tanh (std::abs (back) - 1.0f) + 1.0f, back) : back;
                ASSERT_FLOAT_EQ (block.getSample (c, i), expected) << "sample " << t;
                const float out = (c == 0 ? 3.0f : -0.25f) * static_cast<float> (t % 5 + 1);
                block.setSample (c, i, out);
                history.setSample (c, t, out);
            }
        path.write (block, 0, len);
        pos += len;
    }
}

TEST (RecyclePath, AMonoBufferUsesChannelZeroAndTheAmountStillAdvances)
{
    RecyclePath path;
    path.clear();
    dsp::LinearRamp amount;
    amount.setRampLength (10);
    amount.setCurrentAndTarget (0.0f);
    amount.setTarget (1.0f);

    juce::AudioBuffer<float> none (0, 4);
    path.add (none, 0, 4, amount);
    // A buffer without channels still uses up four steps of 0.1, which keeps the ramp in time with
    // the audio.
    EXPECT_FLOAT_EQ (amount.getCurrentValue(), 0.4f);

    juce::AudioBuffer<float> mono (1, 32);
    for (int i = 0; i < 32; ++i)
        mono.setSample (0, i, 1.0f);
    path.write (mono, 0, 32);
    mono.clear();
    path.add (mono, 0, 32, amount);
    // The ramp steps before it is applied: 0.4 becomes 0.5 for the first sample and stays at 1
    // from the sixth on.
    EXPECT_FLOAT_EQ (mono.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 31), 1.0f);
}
} // namespace
} // namespace tolvar
