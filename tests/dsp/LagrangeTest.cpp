/*
 * Checks four-point and eight-point interpolation against polynomials of degree three and seven,
 * sampled at whole positions and read between them.
 */
#include "dsp/Lagrange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
// An n-point Lagrange read reproduces every polynomial of degree below n exactly.
TEST (Lagrange, ReproducesPolynomialsOfTheirDegree)
{
    const auto cubic = [] (double x) { return 0.3 - 0.7 * x + 0.2 * x * x - 0.05 * x * x * x; };
    const auto septic = [] (double x) { return 0.1 + 0.2 * x - 0.03 * std::pow (x, 4) + 0.0004 * std::pow (x, 7); };
    for (const float d : { 0.0f, 0.25f, 0.5f, 0.999f, 1.0f })
    {
        // The samples sit at -1, 0, 1 and 2, and d runs from the second to the third.
        EXPECT_NEAR (lagrange4 (static_cast<float> (cubic (-1)), static_cast<float> (cubic (0)), static_cast<float> (cubic (1)),
                                static_cast<float> (cubic (2)), d),
                     cubic (d), 1.0e-5)
            << d;
        float y[8];
        for (int j = 0; j < 8; ++j)
            y[j] = static_cast<float> (septic (j));
        // Positions count from y[0], so 3 + d lies in the middle interval.
        EXPECT_NEAR (lagrange8 (y, 3.0f + d), septic (3.0 + d), 1.0e-4) << d;
    }
}
} // namespace
} // namespace tolvar::dsp
