#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// The phaser's response: its all-pass chain around the notch that the LFO sweeps, at the phase the
// running effect publishes, so the notches move in step with the sound.
class PhaserIcon final : public AnimatedIcon
{
public:
    static constexpr int numPoints = 201;

    PhaserIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The notch frequency in Hz at an LFO phase in radians.
    float notchHz (float phase) const noexcept;

    // The curve's heights (fractions of the area, 0 at the top) at an LFO phase, left to right.
    std::array<float, numPoints> levels (float phase) const noexcept;

    // The height of one point for a stage count, notch mode, feedback and frequency ratio f / fc.
    static float level (int stages, bool notch, float feedback, double ratio) noexcept;

    ScaledKnob depthKnob, feedbackKnob, stereoKnob, centerKnob;
    RawValue stagesValue, notchValue;
    ChoiceMorph stagesMorph, notchMorph;
    LiveFeed phaseFeed;
};
} // namespace tolvar::ui
