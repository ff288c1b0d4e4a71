#include "effects/SpectralRemap.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (SpectralShift, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::SpShift);
    expectParameters ([&] (auto& layout) { SpectralShift::addParameters (layout, prefix); }, prefix, {
        floatRow ("scale", "Shift Scale", 0.25f, 4.0f, 0.0001f, 0.43067655f, 1.0f),
        floatRow ("translate", "Shift Translate", -5000.0f, 5000.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Shift On", true),
    });
}

TEST (SpectralMirror, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Mirror);
    expectParameters ([&] (auto& layout) { SpectralMirror::addParameters (layout, prefix); }, prefix, {
        floatRow ("pivot", "Mirror Pivot", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        switchRow ("enabled", "Mirror On", true),
    });
}

TEST (SpectralRotate, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Rotate);
    expectParameters ([&] (auto& layout) { SpectralRotate::addParameters (layout, prefix); }, prefix, {
        floatRow ("rotate", "Rotate Amount", -10000.0f, 10000.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Rotate On", true),
    });
}

TEST (SpectralTwist, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Twist);
    expectParameters ([&] (auto& layout) { SpectralTwist::addParameters (layout, prefix); }, prefix, {
        floatRow ("center", "Twist Center", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("amount", "Twist Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Twist On", true),
    });
}
} // namespace
} // namespace tolvar
