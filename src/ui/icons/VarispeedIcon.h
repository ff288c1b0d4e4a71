#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/TapeIcon.h"

namespace tolvar::ui
{
// The tape read at the set speed: faster shows the recording more often, negative backwards.
class VarispeedIcon final : public TapeIcon
{
public:
    VarispeedIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    int slices() const override { return 1; }
    float sourceOf (float u, float& level) const override;
    bool stepKnobs (float cValue, float cMod) override { return speedKnob.step (cValue, cMod, 0.001f); }

    dyn::Knob speedKnob;
};
} // namespace tolvar::ui
