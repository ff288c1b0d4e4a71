#include "effects/Granular.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (GranularParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (6, pid::Granular);
    expectParameters ([&] (auto& layout) { Granular::addParameters (layout, prefix); }, prefix, {
        floatRow ("size", "Granular Size", 10.0f, 500.0f, 0.1f, 0.5f, 80.0f).withText (80.0f, "80.0"),
        floatRow ("density", "Granular Density", 1.0f, 100.0f, 0.01f, 0.4f, 20.0f).withText (20.0f, "20.00"),
        floatRow ("delay", "Granular Delay", 0.0f, 2000.0f, 0.1f, 0.5f, 200.0f).withText (200.0f, "200.0"),
        floatRow ("spray", "Granular Spray", 0.0f, 1000.0f, 0.1f, 0.4f, 30.0f).withText (30.0f, "30.0"),
        floatRow ("pitch", "Granular Pitch", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        floatRow ("pitchRand", "Granular Pitch Random", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        floatRow ("reverse", "Granular Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Granular Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("feedback", "Granular Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        switchRow ("freeze", "Granular Freeze", false),
        switchRow ("enabled", "Granular On", true),
    });
}
} // namespace
} // namespace tolvar
