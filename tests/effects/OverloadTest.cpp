#include "effects/Overload.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (OverloadParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Overload);
    expectParameters ([&prefix] (auto& layout) { OverloadEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("drive", "Overload Drive", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "3.0"),
        choiceRow ("style", "Overload Style", "Tape|Console|Germanium|Triode|Pentode", 0),
        switchRow ("punish", "Overload Punish", false),
        floatRow ("lowCut", "Overload Low Cut", 0, 1, 0.001f, 1, 0).withText (0, "Off"),
        switchRow ("thump", "Overload Thump", false),
        floatRow ("tone", "Overload Tone", 0, 1, 0.001f, 1, 0.5f).withText (0.25f, "Dark 50"),
        floatRow ("highCut", "Overload High Cut", 0, 1, 0.001f, 1, 1).withText (0.5f, "50 %"),
        switchRow ("steep", "Overload Steep", false),
        floatRow ("output", "Overload Output", 0, 1, 0.001f, 1, 1).withText (0.5f, "-12.0 dB"),
        switchRow ("auto", "Overload Auto", false),
        switchRow ("enabled", "Overload On", true),
    });
}
} // namespace
} // namespace tolvar
