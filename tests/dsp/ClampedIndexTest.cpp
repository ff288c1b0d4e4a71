/*
 * Runs one table through clampedIndex, which floors, and roundedIndex, which rounds, first as
 * doubles and then as floats. Values out of bounds and infinities land on the nearer end, NaN on
 * the lower one.
 */
#include "dsp/ClampedIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace tolvar::dsp
{
namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST (ClampedIndex, FloorsWithinTheBoundsAndHoldsEverythingElseAtAnEnd)
{
    struct Case { double value; int lo, hi, floored, rounded; };
    // Halves round to the even neighbour: 511.5 and 512.5 both give 512, and -2.5 gives -2. Values
    // such as 3.0e9 don't fit an int, so they must be limited before the conversion.
    const Case cases[] = {
        { 0.0, 0, 1023, 0, 0 },          { 0.99, 0, 1023, 0, 1 },        { 511.5, 0, 1023, 511, 512 },
        { 512.5, 0, 1023, 512, 512 },    { 1022.7, 0, 1023, 1022, 1023 }, { 1023.0, 0, 1023, 1023, 1023 },
        { 4096.0, 0, 1023, 1023, 1023 }, { -0.2, 0, 1023, 0, 0 },         { -3.5, -8, 8, -4, -4 },
        { -2.5, -8, 8, -3, -2 },         { -9.0, -8, 8, -8, -8 },         { 1.0e30, 0, 7, 7, 7 },
        { -1.0e30, 0, 7, 0, 0 },         { 3.0e9, 0, INT_MAX, INT_MAX, INT_MAX },
        { -3.0e9, INT_MIN, 0, INT_MIN, INT_MIN },
        { nan, 2, 9, 2, 2 },             { inf, 0, 1023, 1023, 1023 },   { -inf, 0, 1023, 0, 0 },
        { nan, -5, 5, -5, -5 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (clampedIndex (c.value, c.lo, c.hi), c.floored) << c.value;
        EXPECT_EQ (roundedIndex (c.value, c.lo, c.hi), c.rounded) << c.value;
        // INT_MAX turns into 2147483648 as a float, one more than an int holds, so the upper bound
        // needs its own check here.
        EXPECT_EQ (clampedIndex (static_cast<float> (c.value), c.lo, c.hi), c.floored) << c.value << " as a float";
        EXPECT_EQ (roundedIndex (static_cast<float> (c.value), c.lo, c.hi), c.rounded) << c.value << " as a float";
    }
}
} // namespace
} // namespace tolvar::dsp
