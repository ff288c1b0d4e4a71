#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralPartials.h"

namespace tolvar::ui
{
// A model spectrum of four partials, faint where they are and bright where the effect puts them:
// the partials mirrored around the pivot frequency in log frequency; a faint line marks the pivot.
class MirrorIcon final : public AnimatedIcon
{
public:
    MirrorIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The moved partials across the width, NaN where left out.
    specicon::Positions moved() const;
    // The pivot as drawn, 20 Hz to 20 kHz.
    float pivot() const noexcept;
    ScaledKnob pivotKnob;
};
} // namespace tolvar::ui
