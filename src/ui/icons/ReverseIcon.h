#pragma once

#include "ui/icons/IconBindings.h"
#include "ui/icons/TapeIcon.h"

namespace tolvar::ui
{
// Each slice of the bar played backwards in its own place.
class ReverseIcon final : public TapeIcon
{
public:
    ReverseIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    int slices() const override;
    float sourceOf (float u, float& level) const override;
    // No knobs: only a new division asks for a repaint.
    bool stepKnobs (float, float) override;

    RawValue divisionValue;

private:
    int shownSlices = 0;
};
} // namespace tolvar::ui
