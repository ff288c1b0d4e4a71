#pragma once

#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
// The gate: unity above its open level, lowered by the range below it.
class GateIcon final : public CurveLevelIcon
{
public:
    GateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    static float openLevel (float threshold) noexcept;
    static float law (float inDb, float threshold, float range) noexcept;

    float outDb (float inDb) const override { return law (inDb, threshold.current(), range.current()); }
    bool stepKnobs (float cValue, float cMod) override { return dyn::stepAll ({ &threshold, &range }, cValue, cMod, 0.01f); }

private:
    dyn::Knob threshold, range;
};
} // namespace tolvar::ui
