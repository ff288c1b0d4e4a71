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
    bool stepKnobs (float, float) override { return false; }

    RawValue divisionValue;
};
} // namespace tolvar::ui
