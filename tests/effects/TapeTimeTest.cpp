#include "effects/TapeTime.h"

#include "effects/DivisionChoices.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (SlowParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (5, pid::Slow);
    expectParameters ([&] (auto& layout) { SlowEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("speed", "Slow Speed", 0.25f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        choiceRow ("length", "Slow Length", "1/4|1/2|1 bar|2 bars|4 bars", 2),
        floatRow ("ramp", "Slow Ramp", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Slow On", true),
    });

    const double beats[] = { 1.0, 2.0, 4.0, 8.0, 16.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (SlowEffect::lengths[i].beats, beats[i]) << SlowEffect::lengths[i].name;
}

TEST (ReverseParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (6, pid::Reverse);
    expectParameters ([&] (auto& layout) { ReverseEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("division", "Reverse Length", divisionItems, 8),
        floatRow ("feedback", "Reverse Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Reverse On", true),
    });
}

TEST (VarispeedParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (7, pid::Varispeed);
    expectParameters ([&] (auto& layout) { VarispeedEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("speed", "Varispeed Speed", -2.0f, 2.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("inertia", "Varispeed Inertia", 0.0f, 4000.0f, 0.1f, 0.30102998f, 300.0f).withText (300.0f, "300.0"),
        switchRow ("enabled", "Varispeed On", true),
    });
}
} // namespace
} // namespace tolvar
