#include "effects/FreqShift.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (FreqShiftParameters, MatchTheStoredLayout)
{
    expectParameters (FreqShift::addParameters, pid::effectPrefix (1, pid::FreqShift), {
        number ("shift", "Freq Shift", -8000.0f, 8000.0f, 0.01f, 0.3f, 50.0f, "50.00", "", true),
        number ("spread", "Freq Shift Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("feedback", "Freq Shift Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("delay", "Freq Shift FB Delay", 1.0f, 1000.0f, 0.01f, 0.4f, 100.0f, "100.00"),
        onOff ("enabled", "Freq Shift On", true),
    });
}

TEST (FreqShiftParameters, ShiftIsCentredOnZero)
{
    LayoutHost host (FreqShift::addParameters, "slot.0.freqshift.");
    const auto* shift = findParameter (host, "slot.0.freqshift.shift");
    ASSERT_NE (shift, nullptr);
    EXPECT_NEAR (shift->convertFrom0to1 (0.5f), 0.0f, 1e-3f);
    EXPECT_NEAR (shift->convertFrom0to1 (0.25f), -shift->convertFrom0to1 (0.75f), 1e-2f);
}
} // namespace
} // namespace tolvar
