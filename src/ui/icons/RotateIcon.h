#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralPartials.h"

namespace tolvar::ui
{
// A model spectrum of four partials, faint where they are and bright where the effect puts them:
// the partials shifted by the rotation on a linear axis of 0 to 24 kHz, wrapping around at its end.
class RotateIcon final : public AnimatedIcon
{
public:
    RotateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The moved partials across the width, NaN where left out.
    specicon::Positions moved() const;

    ScaledKnob rotateKnob;
};
} // namespace tolvar::ui
