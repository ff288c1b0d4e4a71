#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// The spectral band-pass: a shaded band between its edges under a flat-topped pass-band trace.
class BandpassIcon final : public AnimatedIcon
{
public:
    BandpassIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~BandpassIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

private:
    dyn::Knob center, width;
};
} // namespace tolvar::ui
