#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// The spectral cascade: bins delayed more the farther they lie from a centre frequency, as a
// delay curve hanging from a zero-delay line, with fainter copies for the second and third passes
// through the feedback loop.
class CascadeIcon final : public AnimatedIcon
{
public:
    CascadeIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~CascadeIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

private:
    dyn::Knob time, center, width, feedback;
};
} // namespace tolvar::ui
