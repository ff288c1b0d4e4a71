#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/WaveIcons.h"

namespace tolvar::ui
{
// A coil spring between two transducer blocks whose turns the struck field pushes to and fro.
class SpringIcon final : public WaveIcon
{
public:
    SpringIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    Medium medium() const override;
    bool stepKnobs (float cValue, float cMod) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    dyn::Knob decayKnob, toneKnob, dripKnob, lengthKnob;
};
} // namespace tolvar::ui
