#include "effects/Texture.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (VinylParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (2, pid::Vinyl);
    expectParameters ([&] (auto& layout) { VinylEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("crackle", "Vinyl Crackle", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("noise", "Vinyl Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("rumble", "Vinyl Rumble", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("wow", "Vinyl Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("wear", "Vinyl Wear", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        switchRow ("enabled", "Vinyl On", true),
    });
}

TEST (OctaverParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (3, pid::Octaver);
    expectParameters ([&] (auto& layout) { OctaverEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("sub", "Octaver Sub", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        floatRow ("sub2", "Octaver Sub 2", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("up", "Octaver Up", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("interval", "Octaver Interval", -12.0f, 12.0f, 1.0f, 1.0f, 7.0f).withText (7.0f, "7"),
        floatRow ("voice", "Octaver Voice", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("tone", "Octaver Tone", 300.0f, 12000.0f, 0.1f, 0.4f, 4000.0f).withText (4000.0f, "4000.0"),
        floatRow ("dry", "Octaver Dry", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        switchRow ("enabled", "Octaver On", true),
    });
}

TEST (EnsembleParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Ensemble);
    expectParameters ([&] (auto& layout) { EnsembleEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("speed", "Ensemble Speed", 0.1f, 3.0f, 0.001f, 0.5f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("depth", "Ensemble Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("shimmer", "Ensemble Shimmer", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("width", "Ensemble Width", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        switchRow ("enabled", "Ensemble On", true),
    });
}
} // namespace
} // namespace tolvar
