/*
 * Checks a linear ramp that is given a length and a target and then read one value at a time or
 * skipped ahead, and the small conversions from parameter values to gains, indices, switches and
 * coefficients.
 */
#include "dsp/Conversions.h"
#include "dsp/LinearRamp.h"

#include <gtest/gtest.h>

namespace tolvar::dsp
{
namespace
{
TEST (LinearRamp, LastStepLandsExactlyOnTheTarget)
{
    LinearRamp ramp;
    ramp.setRampLength (3);
    ramp.setCurrentAndTarget (0.0f);
    ramp.setTarget (0.1f);
    EXPECT_TRUE (ramp.isSmoothing());
    const float first = ramp.getNextValue();
    EXPECT_NEAR (first, 0.1f / 3.0f, 1e-7f);
    ramp.getNextValue();
    // Adding a rounded third of 0.1 three times could miss the target slightly, so the last step
    // must give the target itself.
    EXPECT_EQ (ramp.getNextValue(), 0.1f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 0.1f);
}

TEST (LinearRamp, TargetsWithinTheToleranceStartNoRamp)
{
    struct Case { float current; float next; bool ramps; };
    const Case cases[] = {
        { 1.0f, 1.0f + 1.0e-7f, false },             // within epsilon of the magnitude
        { 1000.0f, 1000.0f + 5.0e-5f, false },       // relative, not absolute
        { 0.0f, 1.0e-39f, false },                   // below the smallest normal float
        { 1.0f, 1.001f, true },
        { 0.0f, 1.0e-30f, true },
    };
    for (const auto& c : cases)
    {
        LinearRamp ramp;
        ramp.setRampLength (10);
        ramp.setCurrentAndTarget (c.current);
        ramp.setTarget (c.next);
        EXPECT_EQ (ramp.isSmoothing(), c.ramps) << c.current << " -> " << c.next;
    }
}

TEST (LinearRamp, ZeroLengthJumpsAndSkipFinishes)
{
    // A new ramp has no length until setRampLength is called, so the target is taken at once.
    LinearRamp ramp;
    ramp.setCurrentAndTarget (0.5f);
    ramp.setTarget (2.0f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 2.0f);

    ramp.setRampLength (100);
    ramp.setTarget (4.0f);
    // Fifty of a hundred steps from 2 to 4 reach 3. The next skip asks for more steps than the
    // fifty left and must stop at the target.
    EXPECT_NEAR (ramp.skip (50), 3.0f, 1e-5f);
    EXPECT_EQ (ramp.skip (1000), 4.0f);
    EXPECT_FALSE (ramp.isSmoothing());
}

TEST (Conversions, DecibelsChoicesAndSwitches)
{
    // At -100 dB and below the gain is exactly zero, not merely small.
    EXPECT_EQ (dbToGain (-100.0f), 0.0f);
    EXPECT_EQ (dbToGain (-120.0f), 0.0f);
    EXPECT_NEAR (dbToGain (-6.0f), 0.501187f, 1e-6f);
    EXPECT_NEAR (dbToGain (0.0f), 1.0f, 1e-7f);
    EXPECT_EQ (gainToDb (0.0f, -120.0f), -120.0f);

    EXPECT_EQ (choiceIndex (2.5f, 8), 2);   // ties go to even
    EXPECT_EQ (choiceIndex (3.5f, 8), 4);
    EXPECT_EQ (choiceIndex (-3.0f, 8), 0);
    EXPECT_EQ (choiceIndex (99.0f, 8), 7);
    EXPECT_EQ (choiceIndex (std::nanf (""), 8), 0);

    EXPECT_FALSE (isOn (0.5f));
    EXPECT_TRUE (isOn (0.51f));
    // A time of zero is held at 0.01 ms, or 0.48 samples at this rate, which avoids a division by
    // zero.
    EXPECT_NEAR (dynamicsCoefficient (0.0f, 48000.0), std::exp (-1.0f / 0.48f), 1e-6f);
}
} // namespace
} // namespace tolvar::dsp
