#include "effects/Reverb.h"

#include "effects/TimeEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace layoutTest;

TEST (ReverbParameters, MatchTheStoredLayout)
{
    expectParameters (Reverb::addParameters, pid::effectPrefix (4, pid::Reverb), {
        number ("size", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, "0.550"),
        number ("decay", "Reverb Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f, "0.550"),
        number ("damping", "Reverb Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 6500.0f, "6500.00"),
        number ("preDelay", "Reverb Pre-Delay", 0.0f, 200.0f, 0.01f, 1.0f, 12.0f, "12.00"),
        number ("rt60", "Reverb RT60", 0.0f, 30.0f, 0.001f, 0.4f, 0.0f, "0.000"),
        number ("tone", "Reverb Tone", 100.0f, 20000.0f, 0.1f, 0.3f, 20000.0f, "20000.0"),
        number ("hpf", "Reverb HPF", 20.0f, 10000.0f, 0.1f, 0.3f, 20.0f, "20.0"),
        number ("level", "Reverb Level", -30.0f, 12.0f, 0.01f, 1.0f, 0.0f, "0.00"),
        onOff ("enabled", "Reverb On", true),
    });
}
} // namespace
} // namespace tolvar
