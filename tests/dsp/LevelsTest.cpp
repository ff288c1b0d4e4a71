/*
 * Checks a sum of squares over part of a larger buffer against a loop in double precision.
 */
#include "dsp/Levels.h"

#include <gtest/gtest.h>

namespace tolvar::dsp
{
// Lengths around the four-sample steps, one or two channels, against a plain running sum.
TEST (Levels, SumOfSquaresCoversEverySampleOfTheChannelsAsked)
{
    struct Case
    {
        int channels, samples;
    };
    for (const auto c : { Case { 2, 0 }, Case { 1, 1 }, Case { 2, 3 }, Case { 2, 4 }, Case { 1, 7 }, Case { 2, 129 }, Case { 2, 512 } })
    {
        juce::AudioBuffer<float> buffer (3, 600);
        juce::Random random (c.samples);
        // The whole buffer gets noise, beyond the channels and samples asked for, so that reading
        // too far would change the sum.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 600; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        double expected = 0.0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                expected += (double) buffer.getSample (ch, i) * (double) buffer.getSample (ch, i);
        // The 1 keeps the tolerance above zero for the empty case, where the expected sum is 0.
        EXPECT_NEAR (sumOfSquares (buffer, c.channels, c.samples), expected, 1e-12 * (1.0 + expected))
            << c.channels << " x " << c.samples;
    }
}
} // namespace tolvar::dsp
