/*
 * Checks conversions between complex points and magnitude with phase, and the sine, cosine, wrap,
 * angle and length functions beside them, against the double-precision library. Points go to polar
 * form and back, so both directions are tested on the same data.
 */
#include "dsp/PolarMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tolvar::dsp
{
namespace
{
// Points on circles of several radii, every octant and both axes included, against libm in double.
TEST (PolarMath, AgreesWithLibmWithinAMillionth)
{
    std::vector<std::complex<float>> points;
    // The fixed seed repeats the same points on each run, and the angles reach slightly past pi on
    // both sides, so the seam is covered.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> angle (-3.2f, 3.2f);
    for (const float radius : { 1.0e-6f, 0.01f, 1.0f, 300.0f, 1.0e6f })
    {
        for (int i = 0; i < 2000; ++i)
            points.push_back (std::polar (radius, angle (random)));
        // The diagonals matter as well as the axes, since real and imaginary parts of equal size
        // lie on the border between two octants.
        for (const auto axis : { std::complex<float> (1, 0), std::complex<float> (0, 1), std::complex<float> (-1, 0), std::complex<float> (0, -1),
                                 std::complex<float> (1, 1), std::complex<float> (-1, 1), std::complex<float> (1, -1), std::complex<float> (-1, -1) })
            points.push_back (radius * axis);
    }
    const int count = static_cast<int> (points.size());
    std::vector<float> magnitude (points.size()), phase (points.size());
    polar::toPolar (points.data(), magnitude.data(), phase.data(), count);
    std::vector<std::complex<float>> back (points.size());
    polar::fromPolar (magnitude.data(), phase.data(), back.data(), count);

    for (size_t i = 0; i < points.size(); ++i)
    {
        // The reference starts from the stored float point, so rounding in std::polar does not
        // count as an error.
        const std::complex<double> z (points[i].real(), points[i].imag());
        const double r = std::abs (z);
        ASSERT_NEAR (magnitude[i], r, 1.0e-6 * r) << i;
        // Equal angles up to the -pi/pi seam.
        ASSERT_NEAR (std::remainder (phase[i] - std::arg (z), 2.0 * M_PI), 0.0, 1.0e-6) << i;
        // The distance in the plane is allowed a little more than the magnitude alone, as it
        // gathers the errors of both conversions.
        ASSERT_NEAR (std::abs (std::complex<double> (back[i].real(), back[i].imag()) - z), 0.0, 1.5e-6 * r) << i;
    }
}

TEST (PolarMath, SineCosineAndWrapOverSeveralTurns)
{
    for (float x = -40.0f; x <= 40.0f; x += 0.001f)
    {
        float s, c;
        polar::sinCosOf (x, s, c);
        ASSERT_NEAR (s, std::sin (static_cast<double> (x)), 1.0e-6) << x;
        ASSERT_NEAR (c, std::cos (static_cast<double> (x)), 1.0e-6) << x;
        // The result lies in [-pi, pi), with the upper end excluded: 4 wraps to about -2.283.
        const float w = polar::wrap (x);
        ASSERT_GE (w, -polar::pi);
        ASSERT_LT (w, polar::pi);
        ASSERT_NEAR (std::remainder (static_cast<double> (w) - x, 2.0 * M_PI), 0.0, 1.0e-5) << x;
    }
}

TEST (PolarMath, ZeroAndNonFiniteInputs)
{
    // The origin has no direction, and its angle is defined as 0.
    EXPECT_EQ (polar::atan2Of (0.0f, 0.0f), 0.0f);
    EXPECT_EQ (polar::hypotOf (0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (polar::hypotOf (3.0e30f, 4.0e30f), 5.0e30f);   // no overflow of the squares
    EXPECT_TRUE (std::isinf (polar::hypotOf (INFINITY, 1.0f)));
    EXPECT_TRUE (std::isnan (polar::wrap (NAN)));
}
} // namespace
} // namespace tolvar::dsp
