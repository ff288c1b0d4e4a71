#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralPartials.h"

namespace tolvar::ui
{
// A model spectrum of four partials, faint where they are and bright where the effect puts them:
// the partials' distances from the centre in log frequency stretched or shrunk by the amount; a faint line marks the centre.
class TwistIcon final : public AnimatedIcon
{
public:
    TwistIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The moved partials across the width, NaN where left out.
    specicon::Positions moved() const;
    // The centre as drawn, 20 Hz to 20 kHz.
    float centre() const noexcept;
    ScaledKnob centerKnob, amountKnob;
};
} // namespace tolvar::ui
