#include "effects/Noise.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (NoiseParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (NoiseEffect::addParameters, pid::effectPrefix (3, pid::Noise));
    expectParameterList (reader, {
        choice ("type", "Noise Type", 16, 0, 15, "Space Radio"),
        real ("level", "Noise Level", -60, 12, 0.1f, 1, -18, -18, "-18.0", "dB"),
        real ("tone", "Noise Tone", -12, 12, 0.1f, 1, 0, 12, "12.0", "dB"),
        real ("follow", "Noise Follow", 0, 100, 0.1f, 1, 0, 0, "0.0", "%"),
        real ("duck", "Noise Duck", 0, 100, 0.1f, 1, 0, 100, "100.0", "%"),
        onOff ("enabled", "Noise On", true),
    });
}
} // namespace
} // namespace tolvar
