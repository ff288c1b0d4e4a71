#include "effects/Reverb.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (ReverbParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Reverb);
    expectParameters ([&] (auto& layout) { Reverb::addParameters (layout, prefix); }, prefix, {
        floatRow ("size", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f).withText (0.55f, "0.550"),
        floatRow ("decay", "Reverb Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f).withText (0.55f, "0.550"),
        floatRow ("damping", "Reverb Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 6500.0f).withText (6500.0f, "6500.00"),
        floatRow ("preDelay", "Reverb Pre-Delay", 0.0f, 200.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        floatRow ("rt60", "Reverb RT60", 0.0f, 30.0f, 0.001f, 0.4f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("tone", "Reverb Tone", 100.0f, 20000.0f, 0.1f, 0.3f, 20000.0f).withText (20000.0f, "20000.0"),
        floatRow ("hpf", "Reverb HPF", 20.0f, 10000.0f, 0.1f, 0.3f, 20.0f).withText (20.0f, "20.0"),
        floatRow ("level", "Reverb Level", -30.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        switchRow ("enabled", "Reverb On", true),
    });
}
} // namespace
} // namespace tolvar
