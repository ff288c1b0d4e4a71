#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// A dial whose needle turns with the pan position between two arcs lit by the channels'
// constant-power gains.
class PanIcon final : public AnimatedIcon
{
public:
    PanIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The drawn position, -1 full left to +1 full right.
    float position() const noexcept;

    struct Gains
    {
        float left, right;
    };
    // Each channel's gain at a position, 0 to 1 (both 0.7071 in the middle).
    static Gains gains (float position) noexcept;

    dyn::Knob panKnob;
};
} // namespace tolvar::ui
