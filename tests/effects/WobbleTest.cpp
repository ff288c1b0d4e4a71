#include "effects/Wobble.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (WobbleParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Wobble);
    expectParameters ([&prefix] (auto& layout) { WobbleEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("amount", "Wobble Amount", 0, 100, 0.1f, 1, 10).withText (10, "10.0").withLabel ("%"),
        floatRow ("balance", "Wobble Wow/Flutter", 0, 100, 0.1f, 1, 10).withText (100, "100.0").withLabel ("%"),
        floatRow ("wowRate", "Wobble Wow Rate", 0.1f, 4, 0.001f, 0.40354353f, 0.4f).withText (0.8f, "0.800").withLabel ("Hz"),
        floatRow ("flutterRate", "Wobble Flutter Rate", 6, 20, 0.01f, 0.5532948f, 8).withText (10, "10.00").withLabel ("Hz"),
        switchRow ("stereo", "Wobble Stereo", false),
        switchRow ("enabled", "Wobble On", true),
    });
}
} // namespace
} // namespace tolvar
