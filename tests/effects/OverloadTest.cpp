#include "effects/Overload.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (OverloadParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (OverloadEffect::addParameters, pid::effectPrefix (3, pid::Overload));
    expectParameterList (reader, {
        real ("drive", "Overload Drive", 0, 1, 0.001f, 1, 0.3f, 0.3f, "3.0"),
        choice ("style", "Overload Style", 5, 0, 4, "Pentode"),
        onOff ("punish", "Overload Punish", false),
        real ("lowCut", "Overload Low Cut", 0, 1, 0.001f, 1, 0, 0, "Off"),
        onOff ("thump", "Overload Thump", false),
        real ("tone", "Overload Tone", 0, 1, 0.001f, 1, 0.5f, 0.25f, "Dark 50"),
        real ("highCut", "Overload High Cut", 0, 1, 0.001f, 1, 1, 0.5f, "50 %"),
        onOff ("steep", "Overload Steep", false),
        real ("output", "Overload Output", 0, 1, 0.001f, 1, 1, 0.5f, "-12.0 dB"),
        onOff ("auto", "Overload Auto", false),
        onOff ("enabled", "Overload On", true),
    });
}
} // namespace
} // namespace tolvar
