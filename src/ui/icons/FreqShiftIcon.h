#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// Five slanted spectral lines drifting sideways, faster the larger the shift and in its direction,
// with fainter echo lines for feedback; spread splits off a lighter lower band at its own speed.
class FreqShiftIcon final : public AnimatedIcon
{
public:
    FreqShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Drift per second for a shift in Hz: 0.15 to 0.7 on a log scale up to 8 kHz, signed.
    static float speedOf (float shiftHz) noexcept;

    float upperPhase() const noexcept { return phaseA; }
    float lowerPhase() const noexcept { return phaseB; }

private:
    void paintBand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float top, float bottom,
                    float phase, float echo) const;

    dyn::Knob shift, spread, feedback;
    const std::atomic<float>* level = nullptr;
    float lastLevel = 0.0f;
    int staleCount = 16;   // still until the level first changes
    float phaseA = 0.0f, phaseB = 0.0f;
};
} // namespace tolvar::ui
