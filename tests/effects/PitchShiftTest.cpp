#include "effects/PitchShift.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (PitchShiftParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (7, pid::Pitch);
    expectParameters ([&] (auto& layout) { PitchShift::addParameters (layout, prefix); }, prefix, {
        floatRow ("pitch", "Pitch Shift", -24.0f, 24.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        floatRow ("fine", "Pitch Fine", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("spread", "Pitch Spread", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("window", "Pitch Window", 10.0f, 200.0f, 0.1f, 0.6f, 60.0f).withText (60.0f, "60.0"),
        floatRow ("feedback", "Pitch Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Pitch On", true),
    });
}

TEST (PitchShifter, SizesItsStoreAndClampsItsWindow)
{
    struct Case
    {
        double longest, window;
        int size;
        double clamped;
    };
    const Case cases[] = {
        { 0.08 * 44100.0, 0.05 * 44100.0, 4096, 2205.0 },
        { 0.08 * 44100.0, 0.07 * 44100.0, 4096, 3087.0 },
        { 0.2 * 48000.0, 0.2 * 48000.0, 16384, 9600.0 },
        { 0.2 * 96000.0, 0.2 * 96000.0, 32768, 19200.0 },
        { 0.08 * 44100.0, 5000.0, 4096, 4086.0 },
        { 0.08 * 44100.0, 3.0, 4096, 8.0 },
    };
    for (const auto& c : cases)
    {
        PitchShifter shifter;
        shifter.prepare (c.longest);
        shifter.setWindow (c.window);
        EXPECT_EQ (shifter.getStoreSize(), c.size) << c.window;
        EXPECT_DOUBLE_EQ (shifter.getWindow(), c.clamped) << c.window;
    }
}

TEST (PitchShifter, RatioOneDelaysByHalfTheWindowAndTwo)
{
    PitchShifter shifter;
    shifter.prepare (1000.0);
    shifter.setWindow (400.0);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (shifter.processSample (i == 10 ? 1.0f : 0.0f, 1.0), i == 212 ? 1.0f : 0.0f) << i;
}
} // namespace
} // namespace tolvar
