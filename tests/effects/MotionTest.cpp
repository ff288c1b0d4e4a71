#include "effects/Motion.h"

#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (ShuffleParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (3, pid::Shuffle);
    expectParameters ([&] (auto& layout) { ShuffleEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("division", "Shuffle Division", divisionItems, 2),
        choiceRow ("length", "Shuffle Length", "1/2 bar|1 bar|2 bars", 1),
        floatRow ("chance", "Shuffle Chance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("reverse", "Shuffle Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f).withText (0.25f, "0.250"),
        floatRow ("seed", "Shuffle Seed", 0.0f, 99.0f, 1.0f, 1.0f, 0.0f).withText (0.0f, "0"),
        switchRow ("enabled", "Shuffle On", true),
    });

    const double beats[] = { 2.0, 4.0, 8.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (ShuffleEffect::lengths[i].beats, beats[i]) << ShuffleEffect::lengths[i].name;
}

TEST (RotaryParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Rotary);
    expectParameters ([&] (auto& layout) { RotaryEffect::addParameters (layout, prefix); }, prefix, {
        switchRow ("fast", "Rotary Fast", false),
        floatRow ("ramp", "Rotary Ramp", 0.05f, 4.0f, 0.001f, 0.5f, 0.8f).withText (0.8f, "0.800"),
        floatRow ("drive", "Rotary Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("balance", "Rotary Balance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Rotary Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        switchRow ("enabled", "Rotary On", true),
    });
}
} // namespace
} // namespace tolvar
