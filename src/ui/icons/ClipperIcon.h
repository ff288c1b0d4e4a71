#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// One cycle of a sine before (faint) and after the clipper's soft ceiling, with the ceiling
// levels as guides. The sine follows the live input while there is signal and rests at a size
// derived from the ceiling when there is none.
class ClipperIcon final : public AnimatedIcon
{
public:
    ClipperIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The clip law: linear up to (1 - softness) of the ceiling, a tanh knee above it.
    static float clip (float v, float ceiling, float softness) noexcept;
    // A level in dB as a linear amplitude, 0 at -100 dB or below.
    static float amplitudeOf (float db) noexcept;

    float amplitude() const noexcept { return amp; }

private:
    dyn::Knob input, ceiling, softness;
    dyn::LiveLevels live;
    float amp = 0.0f;
};
} // namespace tolvar::ui
