#include "dsp/HermiteTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvar::dsp
{
namespace
{
// Cubic Hermite interpolation with exact slopes reproduces any cubic; outside [0, 1] and for NaN the
// read holds at the nearer end.
TEST (HermiteTable, ReproducesACubicAndHoldsAtItsEnds)
{
    const auto cubic = [] (double x) { return 0.3 - 1.2 * x + 2.5 * x * x - 0.9 * x * x * x; };
    const auto slope = [] (double x) { return -1.2 + 5.0 * x - 2.7 * x * x; };
    const HermiteTable<16> table (cubic, slope);
    for (double x = 0.0; x <= 1.0; x += 0.001)
        ASSERT_NEAR (table.at (static_cast<float> (x)), cubic (static_cast<float> (x)), 2.0e-7) << x;
    EXPECT_FLOAT_EQ (table.at (-3.0f), 0.3f);
    EXPECT_FLOAT_EQ (table.at (std::numeric_limits<float>::quiet_NaN()), 0.3f);
    EXPECT_FLOAT_EQ (table.at (7.0f), static_cast<float> (cubic (1.0)));
}
} // namespace
} // namespace tolvar::dsp
