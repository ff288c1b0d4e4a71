#include "effects/RingMod.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (RingModParameters, MatchTheStoredLayout)
{
    expectParameters (RingMod::addParameters, pid::effectPrefix (2, pid::RingMod), {
        number ("freq", "Ring Freq", 1.0f, 5000.0f, 0.01f, 0.3f, 220.0f, "220.00"),
        number ("spread", "Ring Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        choice ("shape", "Ring Shape", "Sine|Triangle|Square", 0),
        number ("bias", "Ring Bias", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, "0.000"),
        onOff ("enabled", "Ring On", true),
    });
}
} // namespace
} // namespace tolvar
