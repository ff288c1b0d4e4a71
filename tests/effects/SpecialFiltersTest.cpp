#include "effects/SpecialFilters.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (NotchFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Notch);
    expectParameters ([&] (auto& layout) { NotchFilter::addParameters (layout, prefix); }, prefix, {
        floatRow ("freq", "Notch Frequency", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("width", "Notch Width", 0.05f, 4.0f, 0.001f, 0.5f, 1.0f),
        floatRow ("depth", "Notch Depth", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
        switchRow ("enabled", "Notch On", true),
    });
}

TEST (DualFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::DualFilter);
    expectParameters ([&] (auto& layout) { DualFilter::addParameters (layout, prefix); }, prefix, {
        floatRow ("freq", "Dual Filter Frequency", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("spacing", "Dual Filter Spacing", 0.0f, 5.0f, 0.001f, 1.0f, 1.5f),
        floatRow ("resonance", "Dual Filter Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Dual Filter On", true),
        choiceRow ("style", "Dual Filter Style", "Two Peaks|Band", 0),
        choiceRow ("slope", "Dual Filter Slope", "12 dB/oct|24 dB/oct", 0),
    });
}

TEST (FormantFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Formant);
    expectParameters ([&] (auto& layout) { FormantFilter::addParameters (layout, prefix); }, prefix, {
        floatRow ("vowel", "Formant Vowel", 0.0f, 4.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("shift", "Formant Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("resonance", "Formant Resonance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        choiceRow ("style", "Formant Style", "Sung|Four A|Four B", 0),
        floatRow ("shiftHz", "Formant Shift Hz", -500.0f, 500.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Formant On", true),
    });
}
} // namespace
} // namespace tolvar
