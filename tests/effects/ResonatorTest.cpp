#include "effects/Resonator.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Resonator, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (7, pid::Resonator);
    expectParameters ([&] (auto& layout) { Resonator::addParameters (layout, prefix); }, prefix, {
        floatRow ("note", "Resonator Note", 24.0f, 96.0f, 0.01f, 1.0f, 48.0f),
        choiceRow ("chord", "Resonator Chord",
                   "Unison|Octaves|Fifths|Major|Minor|Sus4|Major 7|Minor 7|Stacked 5ths", 4),
        floatRow ("decay", "Resonator Decay", 0.05f, 10.0f, 0.001f, 0.4f, 1.5f),
        floatRow ("brightness", "Resonator Brightness", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f),
        floatRow ("spread", "Resonator Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Resonator On", true),
    });
}
} // namespace
} // namespace tolvar
