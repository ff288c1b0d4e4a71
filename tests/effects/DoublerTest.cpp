#include "effects/Doubler.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

TEST (DoublerParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (DoublerEffect::addParameters, pid::effectPrefix (3, pid::Doubler));
    expectParameterList (reader, {
        real ("mix", "Doubler Mix", 0, 1, 0.0001f, 1, 1, 1, "100 %"),
        real ("detune", "Doubler Detune", 0, 1, 0.0001f, 1, 0.5f, 0.5f, "100.0 %"),
        real ("delay", "Doubler Delay", 0, 1, 0.0001f, 1, 0.5f, 0, "50.0 %"),
        real ("focus", "Doubler Focus", 0, 1, 0.0001f, 1, 0, 1, "10.0 kHz"),
        real ("output", "Doubler Output", 0, 1, 0.0001f, 1, 1.0f / 3.0f, 1, "6.0 dB"),
        choice ("style", "Doubler Style", 3, 0, 2, "III"),
        onOff ("enabled", "Doubler On", true),
    });
}
} // namespace
} // namespace tolvar
