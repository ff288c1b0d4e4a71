/*
 * Checks that push takes in a sample and returns the smallest of the latest samples in the window,
 * the new one included. One test compares it with a brute-force search over 1000 samples. The
 * other follows single low values into and out of a window of four.
 */
#include "dsp/SlidingMinimum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tolvar::dsp
{
namespace
{
// Against a rescan of the window on inputs that stress the queue: noise, long falls (every value
// stays queued), long rises (each value replaces the last) and plateaus of equal values.
TEST (SlidingMinimum, MatchesARescanOfTheWindow)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    std::vector<float> input;
    for (int i = 0; i < 400; ++i)
        input.push_back (uniform (random));
    for (int i = 0; i < 200; ++i)
        input.push_back (1.0f - 0.004f * static_cast<float> (i));
    for (int i = 0; i < 200; ++i)
        input.push_back (0.004f * static_cast<float> (i));
    // The integer division holds a level for 17 samples before it rises by 0.1.
    for (int i = 0; i < 200; ++i)
        input.push_back (static_cast<float> (i / 17) * 0.1f);

    for (const int window : { 1, 2, 3, 72, 150 })
    {
        SlidingMinimum minimum;
        minimum.setWindow (window);
        for (size_t i = 0; i < input.size(); ++i)
        {
            // Until the window has filled, the search starts at sample 0: with window 3, i = 1
            // covers samples 0 to 1 and i = 4 covers 2 to 4. Comparing before subtracting keeps
            // the unsigned index from wrapping.
            const auto first = input.begin() + static_cast<std::ptrdiff_t> (i + 1 >= (size_t) window ? i + 1 - (size_t) window : 0);
            const float expected = *std::min_element (first, input.begin() + static_cast<std::ptrdiff_t> (i + 1));
            ASSERT_EQ (minimum.push (input[i]), expected) << "window " << window << ", sample " << i;
        }
    }
}

TEST (SlidingMinimum, ClearForgetsThePastAndAMinimumLeavesAfterItsWindow)
{
    SlidingMinimum minimum;
    minimum.setWindow (4);
    minimum.push (0.1f);
    minimum.clear();
    // Without clear, 0.1 would still lie inside the window and come back here.
    EXPECT_EQ (minimum.push (0.5f), 0.5f);

    for (int i = 0; i < 100000; ++i)
        minimum.push (1.0f);
    EXPECT_EQ (minimum.push (0.25f), 0.25f);
    // The 0.25 counts for its own push and the next three; the fourth push after it returns 0.75.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (minimum.push (0.75f), 0.25f);
    EXPECT_EQ (minimum.push (0.75f), 0.75f);
}
} // namespace
} // namespace tolvar::dsp
