#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// A short percussive envelope on a logarithmic time axis of 10 ms to 40 s drawn faintly, and over
// it, filled, the same envelope stretched by the stretch factor, rippled when random phase is on.
class StretchIcon final : public AnimatedIcon
{
public:
    StretchIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The envelope's level at a position across the width, dry or stretched by a factor with a
    // ripple depth 0 to 0.3.
    static float dry (float u) noexcept;
    static float stretched (float u, float factor, float ripple) noexcept;

    ScaledKnob stretchKnob, randomKnob;
};
} // namespace tolvar::ui
