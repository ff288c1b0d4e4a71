#include "effects/RingMod.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (RingModParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (2, pid::RingMod);
    expectParameters ([&] (auto& layout) { RingMod::addParameters (layout, prefix); }, prefix, {
        floatRow ("freq", "Ring Freq", 1.0f, 5000.0f, 0.01f, 0.3f, 220.0f).withText (220.0f, "220.00"),
        floatRow ("spread", "Ring Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        choiceRow ("shape", "Ring Shape", "Sine|Triangle|Square", 0),
        floatRow ("bias", "Ring Bias", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Ring On", true),
    });
}
} // namespace
} // namespace tolvar
