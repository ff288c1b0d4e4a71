#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/TapeIcon.h"

namespace tolvar::ui
{
// The tape slowing from full speed to the set speed over the ramp, then running on at it.
class SlowIcon final : public TapeIcon
{
public:
    SlowIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    int slices() const override { return 1; }
    float sourceOf (float u, float& level) const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob speedKnob, rampKnob;
};
} // namespace tolvar::ui
