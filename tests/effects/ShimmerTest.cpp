#include "effects/Shimmer.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (ShimmerParameters, MatchTheStoredLayout)
{
    expectParameters (Shimmer::addParameters, pid::effectPrefix (8, pid::Shimmer), {
        number ("size", "Shimmer Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, "0.700"),
        number ("decay", "Shimmer Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.75f, "0.750"),
        number ("damping", "Shimmer Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 9000.0f, "9000.00"),
        number ("shimmer", "Shimmer Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, "0.500"),
        number ("pitch", "Shimmer Pitch", -12.0f, 24.0f, 0.01f, 1.0f, 12.0f, "12.00"),
        onOff ("enabled", "Shimmer On", true),
    });
}
} // namespace
} // namespace tolvar
