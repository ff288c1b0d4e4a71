#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralBars.h"

namespace tolvar::ui
{
// The spectral corruption: the amount takes bars away from a stylised spectrum, the loudest or
// the quietest first.
class CorruptIcon final : public AnimatedIcon
{
public:
    CorruptIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~CorruptIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    static specicon::Bars keptBars (float amount, int mode) noexcept;

    const specicon::BarLevels& levels() const noexcept { return barLevels; }

private:
    dyn::Knob amount;
    RawValue mode;
    specicon::BarLevels barLevels {};
};
} // namespace tolvar::ui
