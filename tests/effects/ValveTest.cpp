#include "effects/Valve.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (ValveParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Valve);
    expectParameters ([&prefix] (auto& layout) { ValveEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("input", "Valve Input", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.00 dB"),
        floatRow ("output", "Valve Output", 0, 1, 0.0001f, 1, 0.5f).withText (1, "15.00 dB"),
        floatRow ("bass", "Valve Bass", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.0"),
        floatRow ("treble", "Valve Treble", 0, 1, 0.0001f, 1, 0.5f).withText (0, "-10.0"),
        floatRow ("mix", "Valve Mix", 0, 1, 0.0001f, 1, 1).withText (1, "100.0 %"),
        choiceRow ("mic", "Valve Mic/Line", "Line|Mic", 0),
        switchRow ("noisy", "Valve Noisy", false),
        switchRow ("enabled", "Valve On", true),
    });
}
} // namespace
} // namespace tolvar
