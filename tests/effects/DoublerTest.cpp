#include "effects/Doubler.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (DoublerParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Doubler);
    expectParameters ([&prefix] (auto& layout) { DoublerEffect::addParameters (layout, prefix); }, prefix, {
        floatRow ("mix", "Doubler Mix", 0, 1, 0.0001f, 1, 1).withText (1, "100 %"),
        floatRow ("detune", "Doubler Detune", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "100.0 %"),
        floatRow ("delay", "Doubler Delay", 0, 1, 0.0001f, 1, 0.5f).withText (0, "50.0 %"),
        floatRow ("focus", "Doubler Focus", 0, 1, 0.0001f, 1, 0).withText (1, "10.0 kHz"),
        floatRow ("output", "Doubler Output", 0, 1, 0.0001f, 1, 1.0f / 3.0f).withText (1, "6.0 dB"),
        choiceRow ("style", "Doubler Style", "I|II|III", 0),
        switchRow ("enabled", "Doubler On", true),
    });
}
} // namespace
} // namespace tolvar
