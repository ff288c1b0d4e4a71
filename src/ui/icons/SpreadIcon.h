#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// A filled spectrum of three peaks at 250 Hz, 1 kHz and 4 kHz: the amount widens the peaks and lowers
// them, the height falling with the square root of the width.
class SpreadIcon final : public AnimatedIcon
{
public:
    SpreadIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The peaks' width in fractions of the width, and the spectrum's level at a position.
    static float peakWidth (float amount) noexcept;
    static float level (float u, float amount) noexcept;

    ScaledKnob amountKnob;
};
} // namespace tolvar::ui
