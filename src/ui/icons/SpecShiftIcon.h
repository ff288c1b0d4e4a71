#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralPartials.h"

namespace tolvar::ui
{
// A model spectrum of four partials, faint where they are and bright where the effect puts them:
// the partials scaled by a factor, then shifted by a number of hertz.
class SpecShiftIcon final : public AnimatedIcon
{
public:
    SpecShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The moved partials across the width, NaN where left out.
    specicon::Positions moved() const;

    ScaledKnob scaleKnob, translateKnob;
};
} // namespace tolvar::ui
