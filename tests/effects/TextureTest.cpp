#include "effects/Texture.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (VinylParameters, MatchTheStoredLayout)
{
    expectParameters (VinylEffect::addParameters, pid::effectPrefix (2, pid::Vinyl), {
        number ("crackle", "Vinyl Crackle", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f, "0.400"),
        number ("noise", "Vinyl Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, "0.300"),
        number ("rumble", "Vinyl Rumble", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f, "0.200"),
        number ("wow", "Vinyl Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, "0.300"),
        number ("wear", "Vinyl Wear", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f, "0.300"),
        onOff ("enabled", "Vinyl On", true),
    });
}

TEST (OctaverParameters, MatchTheStoredLayout)
{
    expectParameters (OctaverEffect::addParameters, pid::effectPrefix (3, pid::Octaver), {
        number ("sub", "Octaver Sub", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f, "0.700"),
        number ("sub2", "Octaver Sub 2", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("up", "Octaver Up", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("interval", "Octaver Interval", -12.0f, 12.0f, 1.0f, 1.0f, 7.0f, "7"),
        number ("voice", "Octaver Voice", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        number ("tone", "Octaver Tone", 300.0f, 12000.0f, 0.1f, 0.4f, 4000.0f, "4000.0"),
        number ("dry", "Octaver Dry", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, "1.000"),
        onOff ("enabled", "Octaver On", true),
    });
}

TEST (EnsembleParameters, MatchTheStoredLayout)
{
    expectParameters (EnsembleEffect::addParameters, pid::effectPrefix (4, pid::Ensemble), {
        number ("speed", "Ensemble Speed", 0.1f, 3.0f, 0.001f, 0.5f, 0.6f, "0.600"),
        number ("depth", "Ensemble Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f, "0.600"),
        number ("shimmer", "Ensemble Shimmer", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f, "0.400"),
        number ("width", "Ensemble Width", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, "1.000"),
        onOff ("enabled", "Ensemble On", true),
    });
}
} // namespace
} // namespace tolvar
