/*
 * Gives CurveLevelIcon a limiter's transfer curve, taken from two smoothed knobs.
 */
#pragma once

#include "ui/icons/CurveLevelIcon.h"

#include <algorithm>

namespace tolvar::ui
{
// The limiter: the driven input, flat at the ceiling.
class LimiterIcon final : public CurveLevelIcon
{
public:
    LimiterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    // With 6 dB of input and a ceiling of -1 dB, -10 dB in gives -4 dB, while -7 dB and above stay
    // at -1 dB.
    static float law (float inDb, float input, float ceiling) noexcept { return std::min (ceiling, inDb + input); }

    float outDb (float inDb) const override { return law (inDb, input.current(), ceiling.current()); }
    bool stepKnobs (float cValue, float cMod) override { return dyn::stepAll ({ &input, &ceiling }, cValue, cMod, 0.01f); }

private:
    dyn::Knob input, ceiling;
};
} // namespace tolvar::ui
