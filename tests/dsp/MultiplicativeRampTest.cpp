/*
 * Checks a ramp that multiplies by a constant factor at each step, and the cases where it jumps to
 * its target instead.
 */
#include "dsp/MultiplicativeRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
TEST (MultiplicativeRamp, StepsByOneFactorAndLandsExactlyOnTheTarget)
{
    MultiplicativeRamp ramp (100.0f);
    ramp.setRampLength (480);
    ramp.setTarget (200.0f);
    // Doubling over 480 steps takes a factor of about 1.00144 per step.
    const double factor = std::pow (2.0, 1.0 / 480.0);
    float previous = 100.0f;
    // The loop takes 479 steps, leaving the last one to be checked for equality with the target.
    for (int i = 1; i < 480; ++i)
    {
        const float value = ramp.getNextValue();
        ASSERT_NEAR (value / previous, factor, 1.0e-6) << i;
        previous = value;
    }
    EXPECT_EQ (ramp.getNextValue(), 200.0f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 200.0f);
}

TEST (MultiplicativeRamp, JumpsWhereNoRampCanRun)
{
    struct Case { float from; float to; int length; };
    // A zero length has no steps, and no constant factor can lead away from zero or arrive at it.
    const Case cases[] = { { 100.0f, 200.0f, 0 }, { 0.0f, 200.0f, 10 }, { 100.0f, 0.0f, 10 } };
    for (const auto& c : cases)
    {
        MultiplicativeRamp ramp (c.from);
        ramp.setRampLength (c.length);
        ramp.setTarget (c.to);
        EXPECT_FALSE (ramp.isSmoothing()) << c.from << " -> " << c.to;
        EXPECT_EQ (ramp.getNextValue(), c.to);
    }
}
} // namespace
} // namespace tolvar::dsp
