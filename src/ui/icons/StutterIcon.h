#pragma once

#include "ui/icons/IconBindings.h"
#include "ui/icons/TapeIcon.h"

namespace tolvar::ui
{
// While the stutter repeats, every slice of the bar replays the first, gated and maybe reversed.
class StutterIcon final : public TapeIcon
{
public:
    StutterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    int slices() const override;
    float sourceOf (float u, float& level) const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob gateKnob;
    RawValue repeatValue, divisionValue, reverseValue;

private:
    // The switches and the slice choice as last drawn: a change of them alone repaints too.
    struct Choices
    {
        int slices;
        bool repeat, reverse;
        bool operator!= (const Choices& o) const noexcept { return slices != o.slices || repeat != o.repeat || reverse != o.reverse; }
    };
    Choices choices() const noexcept;
    Choices shown {};
};
} // namespace tolvar::ui
