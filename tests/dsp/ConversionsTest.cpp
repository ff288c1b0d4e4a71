/*
 * Checks the conversion of a float to a choice index, and of decibels and decay times to gains,
 * against tables of worked values.
 */
#include "dsp/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (Conversions, TruncatedChoicesDropTheFractionAndStayInTheList)
{
    // With four choices the last index is 3, so 250 gives 3, while negative values and NaN give 0.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 1.7f, 1 }, { 2.9f, 2 }, { 3.0f, 3 },
        { 3.5f, 3 }, { 250.0f, 3 }, { -0.5f, 0 }, { -7.0f, 0 }, { std::nanf (""), 0 }, { INFINITY, 3 },
    };
    for (auto [value, index] : cases)
        EXPECT_EQ (truncatedChoiceIndex (value, 4), index) << value;
}
TEST (Conversions, DecibelsToGainsWithAndWithoutAFloor)
{
    struct Row { float gain; float expected; };
    // At the floor the gain is exactly 0, but 1 dB above it is not: -99 dB still gives
    // 10^(-99/20), about 1.122e-5.
    const Row rows[] = {
        { dbToGain (0.0f), 1.0f },          { dbToGain (-6.0f), 0.5011872f },      { dbToGain (20.0f), 10.0f },
        { dbToGain (-100.0f), 0.0f },       { dbToGain (-99.0f), 1.1220185e-5f },  { dbToGain (-60.0f, -60.0f), 0.0f },
        { dbToGain (-59.0f, -60.0f), 1.1220185e-3f },                              { unflooredDbToGain (-120.0f), 1.0e-6f },
        { static_cast<float> (unflooredDbToGain (-6.0)), 0.5011872f },
        { static_cast<float> (decayLoopGain (0.5, 2.0)), 0.17782794f },         // -15 dB per pass
        { static_cast<float> (decayLoopGain (1.0, 1.0)), 0.001f },
    };
    // The tolerance scales with the expected gain; the added 1e-12 leaves a margin where 0 is
    // expected.
    for (size_t i = 0; i < std::size (rows); ++i)
        EXPECT_NEAR (rows[i].gain, rows[i].expected, 1.0e-6f * rows[i].expected + 1.0e-12f) << i;
}
} // namespace
} // namespace tolvar::dsp
