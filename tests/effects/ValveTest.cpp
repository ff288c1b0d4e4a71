#include "effects/Valve.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (ValveParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (ValveEffect::addParameters, pid::effectPrefix (3, pid::Valve));
    expectParameterList (reader, {
        real ("input", "Valve Input", 0, 1, 0.0001f, 1, 0.5f, 0.5f, "0.00 dB"),
        real ("output", "Valve Output", 0, 1, 0.0001f, 1, 0.5f, 1, "15.00 dB"),
        real ("bass", "Valve Bass", 0, 1, 0.0001f, 1, 0.5f, 0.5f, "0.0"),
        real ("treble", "Valve Treble", 0, 1, 0.0001f, 1, 0.5f, 0, "-10.0"),
        real ("mix", "Valve Mix", 0, 1, 0.0001f, 1, 1, 1, "100.0 %"),
        choice ("mic", "Valve Mic/Line", 2, 0, 1, "Mic"),
        onOff ("noisy", "Valve Noisy", false),
        onOff ("enabled", "Valve On", true),
    });
}
} // namespace
} // namespace tolvar
