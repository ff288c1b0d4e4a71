#include "effects/ToneEq.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (ToneEqParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (ToneEqEffect::addParameters, pid::effectPrefix (3, pid::ToneEQ));
    expectParameterList (reader, {
        real ("tone", "Tone EQ Tone", -12, 12, 0.01f, 1, 0, -12, "-12.00", "dB"),
        choice ("mode", "Tone EQ Mode", 2, 0, 1, "Mid"),
        real ("lowCut", "Tone EQ Low Cut", 20, 20000, 0.1f, 0.19885139f, 20, 632, "632 Hz"),
        onOff ("lowHard", "Tone EQ Low Hard", false),
        real ("highCut", "Tone EQ High Cut", 20, 20000, 0.1f, 0.19885139f, 20000, 20000, "20.0 kHz"),
        onOff ("highHard", "Tone EQ High Hard", false),
        onOff ("enabled", "Tone EQ On", true),
    });
}
} // namespace
} // namespace tolvar
