#include "dsp/FastLogExp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
double relativeError (double value, double exact) { return std::abs (value - exact) / std::abs (exact); }

// Swept over many octaves on a fine geometric grid, so every mantissa region and both sides of the
// split at sqrt 1/2 are met.
TEST (FastLogExp, LogarithmAndPowerMatchTheLibraryOverAudioLevels)
{
    double worstLog = 0.0, worstPow = 0.0;
    for (double x = 1.0e-6; x < 1.0e4; x *= 1.0007)
    {
        const auto xf = static_cast<float> (x);
        const double exact = std::log2 (static_cast<double> (xf));
        worstLog = std::max (worstLog, std::abs (fastLog2 (xf) - exact) / std::max (1.0, std::abs (exact)));
        for (const float exponent : { -1.0f, -0.5f, -0.999f, -0.1f, 0.5f, 2.0f })
            worstPow = std::max (worstPow, relativeError (fastPow (xf, exponent), std::pow (static_cast<double> (xf), exponent)));
    }
    EXPECT_LT (worstLog, 2.0e-7);
    EXPECT_LT (worstPow, 2.0e-6);
}

TEST (FastLogExp, PowersOfTwoAreExactAndTheRangeIsHeld)
{
    for (int k = -126; k <= 126; ++k)
    {
        EXPECT_EQ (fastExp2 (static_cast<float> (k)), std::ldexp (1.0f, k)) << k;
        EXPECT_EQ (fastLog2 (std::ldexp (1.0f, k)), static_cast<float> (k)) << k;
    }
    EXPECT_EQ (fastExp2 (-1000.0f), std::ldexp (1.0f, -126));
    EXPECT_EQ (fastExp2 (1000.0f), std::ldexp (1.0f, 126));

    double worst = 0.0;
    for (float y = -30.0f; y < 30.0f; y += 0.001f)
        worst = std::max (worst, relativeError (fastExp2 (y), std::exp2 (static_cast<double> (y))));
    EXPECT_LT (worst, 1.0e-6);
}
} // namespace
} // namespace tolvar::dsp
