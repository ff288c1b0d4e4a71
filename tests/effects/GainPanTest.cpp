#include "effects/GainPan.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Gain, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Gain);
    expectParameters ([&] (auto& layout) { Gain::addParameters (layout, prefix); }, prefix, {
        floatRow ("gain", "Gain", -60.0f, 24.0f, 0.01f, 2.0f, 0.0f),
        switchRow ("enabled", "Gain On", true),
        floatRow ("level", "Gain Level", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
    });
}

TEST (Gain, QuarterTravelReachesMinusEighteenDecibels)
{
    const auto prefix = pid::effectPrefix (4, pid::Gain);
    ParameterLayoutFixture fixture ([&] (auto& layout) { Gain::addParameters (layout, prefix); });
    EXPECT_FLOAT_EQ (fixture.tree().getParameter (prefix + "gain")->convertFrom0to1 (0.25f), -18.0f);
}

TEST (Pan, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Pan);
    expectParameters ([&] (auto& layout) { Pan::addParameters (layout, prefix); }, prefix, {
        floatRow ("pan", "Pan", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Pan On", true),
    });
}
} // namespace
} // namespace tolvar
