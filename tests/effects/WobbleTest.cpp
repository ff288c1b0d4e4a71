#include "effects/Wobble.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (WobbleParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (WobbleEffect::addParameters, pid::effectPrefix (3, pid::Wobble));
    expectParameterList (reader, {
        real ("amount", "Wobble Amount", 0, 100, 0.1f, 1, 10, 10, "10.0", "%"),
        real ("balance", "Wobble Wow/Flutter", 0, 100, 0.1f, 1, 10, 100, "100.0", "%"),
        real ("wowRate", "Wobble Wow Rate", 0.1f, 4, 0.001f, 0.40354353f, 0.4f, 0.8f, "0.800", "Hz"),
        real ("flutterRate", "Wobble Flutter Rate", 6, 20, 0.01f, 0.5532948f, 8, 10, "10.00", "Hz"),
        onOff ("stereo", "Wobble Stereo", false),
        onOff ("enabled", "Wobble On", true),
    });
}
} // namespace
} // namespace tolvar
