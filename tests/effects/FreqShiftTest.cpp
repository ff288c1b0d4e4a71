#include "effects/FreqShift.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (FreqShiftParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (1, pid::FreqShift);
    expectParameters ([&] (auto& layout) { FreqShift::addParameters (layout, prefix); }, prefix, {
        floatRow ("shift", "Freq Shift", -8000.0f, 8000.0f, 0.01f, 0.3f, 50.0f)
            .withText (50.0f, "50.00")
            .withSymmetricSkew(),
        floatRow ("spread", "Freq Shift Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("feedback", "Freq Shift Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("delay", "Freq Shift FB Delay", 1.0f, 1000.0f, 0.01f, 0.4f, 100.0f).withText (100.0f, "100.00"),
        switchRow ("enabled", "Freq Shift On", true),
    });
}

TEST (FreqShiftParameters, ShiftIsCentredOnZero)
{
    ParameterLayoutFixture fixture ([] (auto& layout) { FreqShift::addParameters (layout, "slot.0.freqshift."); });
    const auto* shift = fixture.tree().getParameter ("slot.0.freqshift.shift");
    ASSERT_NE (shift, nullptr);
    EXPECT_NEAR (shift->convertFrom0to1 (0.5f), 0.0f, 1e-3f);
    EXPECT_NEAR (shift->convertFrom0to1 (0.25f), -shift->convertFrom0to1 (0.75f), 1e-2f);
}
} // namespace
} // namespace tolvar
