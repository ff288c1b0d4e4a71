#include "effects/Loudness.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (LoudnessParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (LoudnessEffect::addParameters, pid::effectPrefix (3, pid::Loudness));
    expectParameterList (reader, {
        choice ("mode", "Loudness Mode", 4, 0, 3, "Overkill"),
        real ("amount", "Loudness Amount", 0, 100, 0.01f, 1, 25, 25, "25%"),
        onOff ("enabled", "Loudness On", true),
        real ("tilt", "Loudness Tilt", 0, 100, 0.01f, 1, 0, 100, "100%"),
        real ("focus", "Loudness Focus", 0, 100, 0.01f, 1, 0, 33.3f, "33%"),
    });
}
} // namespace
} // namespace tolvar
