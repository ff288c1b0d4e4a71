#include "effects/Loudness.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (LoudnessParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Loudness);
    expectParameters ([&prefix] (auto& layout) { LoudnessEffect::addParameters (layout, prefix); }, prefix, {
        choiceRow ("mode", "Loudness Mode", "Squash|Maximizer|Multiband|Overkill", 0),
        floatRow ("amount", "Loudness Amount", 0, 100, 0.01f, 1, 25).withText (25, "25%"),
        switchRow ("enabled", "Loudness On", true),
        floatRow ("tilt", "Loudness Tilt", 0, 100, 0.01f, 1, 0).withText (100, "100%"),
        floatRow ("focus", "Loudness Focus", 0, 100, 0.01f, 1, 0).withText (33.3f, "33%"),
    });
}
} // namespace
} // namespace tolvar
