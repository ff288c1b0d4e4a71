#include "effects/ToneEq.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (ToneEqParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::ToneEQ);
    expectParameters ([&prefix] (auto& layout) { ToneEqEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("tone", "Tone EQ Tone", -12, 12, 0.01f, 1, 0).withText (-12, "-12.00").withLabel ("dB"),
        choiceRow ("mode", "Tone EQ Mode", "Tilt|Mid", 0),
        floatRow ("lowCut", "Tone EQ Low Cut", 20, 20000, 0.1f, 0.19885139f, 20).withText (632, "632 Hz"),
        switchRow ("lowHard", "Tone EQ Low Hard", false),
        floatRow ("highCut", "Tone EQ High Cut", 20, 20000, 0.1f, 0.19885139f, 20000).withText (20000, "20.0 kHz"),
        switchRow ("highHard", "Tone EQ High Hard", false),
        switchRow ("enabled", "Tone EQ On", true),
    });
}
} // namespace
} // namespace tolvar
