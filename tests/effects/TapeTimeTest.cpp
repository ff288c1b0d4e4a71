#include "effects/TapeTime.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (SlowParameters, MatchTheStoredLayout)
{
    expectParameters (SlowEffect::addParameters, pid::effectPrefix (5, pid::Slow), {
        number ("speed", "Slow Speed", 0.25f, 1.0f, 0.001f, 1.0f, 0.5f, "0.500"),
        choice ("length", "Slow Length", "1/4|1/2|1 bar|2 bars|4 bars", 2),
        number ("ramp", "Slow Ramp", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        onOff ("enabled", "Slow On", true),
    });

    const double beats[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (SlowEffect::lengths[i].beats, beats[i]) << SlowEffect::lengths[i].name;
}

TEST (ReverseParameters, MatchTheStoredLayout)
{
    expectParameters (ReverseEffect::addParameters, pid::effectPrefix (6, pid::Reverse), {
        choice ("division", "Reverse Length", divisionItems, 8),
        number ("feedback", "Reverse Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f, "0.000"),
        onOff ("enabled", "Reverse On", true),
    });
}

TEST (VarispeedParameters, MatchTheStoredLayout)
{
    expectParameters (VarispeedEffect::addParameters, pid::effectPrefix (7, pid::Varispeed), {
        number ("speed", "Varispeed Speed", -2.0f, 2.0f, 0.001f, 1.0f, 1.0f, "1.000"),
        number ("inertia", "Varispeed Inertia", 0.0f, 4000.0f, 0.1f, 0.30102998f, 300.0f, "300.0"),
        onOff ("enabled", "Varispeed On", true),
    });
}
} // namespace
} // namespace tolvar
