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
} // namespace
} // namespace tolvar
