#include "effects/Granular.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (GranularParameters, MatchTheStoredLayout)
{
    expectParameters (Granular::addParameters, pid::effectPrefix (6, pid::Granular), {
        number ("size", "Granular Size", 10.0f, 500.0f, 0.1f, 0.5f, 80.0f, "80.0"),
        number ("density", "Granular Density", 1.0f, 100.0f, 0.01f, 0.4f, 20.0f, "20.00"),
        number ("delay", "Granular Delay", 0.0f, 2000.0f, 0.1f, 0.5f, 200.0f, "200.0"),
        number ("spray", "Granular Spray", 0.0f, 1000.0f, 0.1f, 0.4f, 30.0f, "30.0"),
        number ("pitch", "Granular Pitch", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, "0.00"),
        number ("pitchRand", "Granular Pitch Random", 0.0f, 12.0f, 0.01f, 1.0f, 0.0f, "0.00"),
        number ("reverse", "Granular Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("width", "Granular Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, "0.500"),
        number ("feedback", "Granular Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.2f, "0.200"),
        onOff ("freeze", "Granular Freeze", false),
        onOff ("enabled", "Granular On", true),
    });
}
} // namespace
} // namespace tolvar
