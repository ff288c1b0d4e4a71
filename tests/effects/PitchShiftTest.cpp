#include "effects/PitchShift.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (PitchShiftParameters, MatchTheStoredLayout)
{
    expectParameters (PitchShift::addParameters, pid::effectPrefix (7, pid::Pitch), {
        number ("pitch", "Pitch Shift", -24.0f, 24.0f, 0.01f, 1.0f, 12.0f, "12.00"),
        number ("fine", "Pitch Fine", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, "0.0"),
        number ("spread", "Pitch Spread", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f, "0.0"),
        number ("window", "Pitch Window", 10.0f, 200.0f, 0.1f, 0.6f, 60.0f, "60.0"),
        number ("feedback", "Pitch Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f, "0.000"),
        onOff ("enabled", "Pitch On", true),
    });
}
} // namespace
} // namespace tolvar
