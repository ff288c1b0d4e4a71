#pragma once

#include "effects/CombFilter.h"
#include "effects/Resonator.h"
#include "effects/SingleBandEQ.h"
#include "effects/SpecialFilters.h"

#include <utility>

namespace tolvar::test
{
using FilterAdder = void (*) (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&);
using FilterFamilyType = std::pair<pid::EffectType, FilterAdder>;

// The comb, single-band EQ, resonator and special filter types with the adders of their parameters;
// the classes themselves come from the factory.
inline const FilterFamilyType filterFamilyTypes[] = {
    { pid::LowShelf, [] (auto& layout, const auto& prefix) { SingleBandEQ::addParameters (layout, prefix, SingleBandEQ::LowShelf); } },
    { pid::Bell, [] (auto& layout, const auto& prefix) { SingleBandEQ::addParameters (layout, prefix, SingleBandEQ::Bell); } },
    { pid::HighShelf, [] (auto& layout, const auto& prefix) { SingleBandEQ::addParameters (layout, prefix, SingleBandEQ::HighShelf); } },
    { pid::Comb, CombFilter::addParameters },
    { pid::Resonator, Resonator::addParameters },
    { pid::Notch, NotchFilter::addParameters },
    { pid::DualFilter, DualFilter::addParameters },
    { pid::Formant, FormantFilter::addParameters },
};
} // namespace tolvar::test
