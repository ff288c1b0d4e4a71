/*
 * Checks first-order filter designs by their magnitude at zero, at the corner and at half the
 * rate, the running section by samples worked out by hand, and the group delay at zero frequency
 * by the centroid of the impulse response.
 */
#include "dsp/FirstOrderSection.h"

#include "support/ImpulseCentroid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
double db (double magnitude) { return 20.0 * std::log10 (magnitude); }

TEST (FirstOrderSection, DesignsReachTheirGainsAtTheEnds)
{
    constexpr double rate = 48000.0;
    // The bilinear transform bends the frequency axis, and this tangent, about 0.0655 here, puts
    // the corner at exactly 1000 Hz.
    const double t = std::tan (3.14159265358979323846 * 1000.0 / rate);
    struct Case { FirstOrderCoefficients c; double dcDb, nyquistDb, cornerDb; };
    // highShelf takes the gain at the corner, so 6 dB there becomes 12 dB at the top, while the
    // OfGain designs take the linear gain at the far end: 2 gives 6.02 dB there and sqrt ((1 + 4)
    // / 2), or 3.98 dB, at the corner.
    const Case cases[] = {
        { firstOrder::lowPass (t), 0.0, -300.0, -3.01 },
        { firstOrder::highPass (t), -300.0, 0.0, -3.01 },
        { firstOrder::highShelf (std::pow (10.0, 6.0 / 20.0), t), 0.0, 12.0, 6.0 },
        { firstOrder::lowShelf (-9.0, t), -9.0, 0.0, -4.5 },
        { firstOrder::lowShelfOfGain (t, 2.0), 6.02, 0.0, 3.98 },
        { firstOrder::highShelfOfGain (t, 0.5), 0.0, -6.02, -2.04 },
    };
    for (const auto& c : cases)
    {
        // A perfect zero has a level of minus infinity, so levels are floored at -300 dB to be
        // comparable.
        EXPECT_NEAR (std::max (db (c.c.magnitudeAt (0.0, rate)), -300.0), c.dcDb, 0.01);
        EXPECT_NEAR (std::max (db (c.c.magnitudeAt (rate / 2, rate)), -300.0), c.nyquistDb, 0.01);
        EXPECT_NEAR (db (c.c.magnitudeAt (1000.0, rate)), c.cornerDb, 0.02);
    }
}

TEST (FirstOrderSection, RunsTheTransposedForm)
{
    FirstOrderSection s { { 0.5f, 0.25f, -0.5f } };
    const float in[] = { 1.0f, 0.0f, 0.0f };
    const float expected[] = { 0.5f, 0.5f, 0.25f };   // y0 = 0.5; z = 0.25 + 0.25; y2 = 0.25
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (s.process (in[i]), expected[i]) << i;
    s.clear();
    EXPECT_EQ (s.z, 0.0f);
}
TEST (FirstOrderSection, DcGroupDelayIsTheImpulseResponsesCentroid)
{
    const double t = std::tan (3.14159265358979323846 * 2887.0 / 48000.0);
    for (const auto& c : { firstOrder::lowPass (t), firstOrder::highShelfOfGain (t, 0.5), FirstOrderCoefficients { 0.5f, 0.5f, 0.0f } })
    {
        EXPECT_NEAR (c.dcGroupDelay(), test::impulseCentroid (FirstOrderSection { c }), 1.0e-4);
    }
}
} // namespace
} // namespace tolvar::dsp
