#include "effects/Motion.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (ShuffleParameters, MatchTheStoredLayout)
{
    expectParameters (ShuffleEffect::addParameters, pid::effectPrefix (3, pid::Shuffle), {
        choice ("division", "Shuffle Division", divisionItems, 2),
        choice ("length", "Shuffle Length", "1/2 bar|1 bar|2 bars", 1),
        number ("chance", "Shuffle Chance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, "0.500"),
        number ("reverse", "Shuffle Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, "0.250"),
        number ("seed", "Shuffle Seed", 0.0f, 99.0f, 1.0f, 1.0f, 0.0f, "0"),
        onOff ("enabled", "Shuffle On", true),
    });

    const double beats[] = { 2.0, 4.0, 8.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (ShuffleEffect::lengths[i].beats, beats[i]) << ShuffleEffect::lengths[i].name;
}

TEST (RotaryParameters, MatchTheStoredLayout)
{
    expectParameters (RotaryEffect::addParameters, pid::effectPrefix (4, pid::Rotary), {
        onOff ("fast", "Rotary Fast", false),
        number ("ramp", "Rotary Ramp", 0.05f, 4.0f, 0.001f, 0.5f, 0.8f, "0.800"),
        number ("drive", "Rotary Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, "0.200"),
        number ("balance", "Rotary Balance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("width", "Rotary Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f, "0.800"),
        onOff ("enabled", "Rotary On", true),
    });
}
} // namespace
} // namespace tolvar
