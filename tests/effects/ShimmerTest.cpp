#include "effects/Shimmer.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (ShimmerParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (8, pid::Shimmer);
    expectParameters ([&] (auto& layout) { Shimmer::addParameters (layout, prefix); }, prefix, {
        floatRow ("size", "Shimmer Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        floatRow ("decay", "Shimmer Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.75f).withText (0.75f, "0.750"),
        floatRow ("damping", "Shimmer Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 9000.0f).withText (9000.0f, "9000.00"),
        floatRow ("shimmer", "Shimmer Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("pitch", "Shimmer Pitch", -12.0f, 24.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        switchRow ("enabled", "Shimmer On", true),
    });
}
} // namespace
} // namespace tolvar
