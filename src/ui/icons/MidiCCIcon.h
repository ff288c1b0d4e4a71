#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// A five-pin socket inside a 270° arc that fills with the controller value; the pins flash
// whenever the whole number sent changes.
class MidiCCIcon final : public AnimatedIcon
{
public:
    MidiCCIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    dyn::Knob valueKnob;
    int shownValue = 0;
    float flash = 0.0f;

private:
    float sentValue() const noexcept;
};
} // namespace tolvar::ui
