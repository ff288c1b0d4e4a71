#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Notch: the notch with its exact lowest point inserted into the grid. When modulation moves the
// two channels' notch frequencies apart, a paler second curve shows the right channel.
class NotchIcon final : public AnimatedIcon
{
public:
    static constexpr int numPoints = 98;
    using Curve = std::array<juce::Point<float>, numPoints>;   // fractions of the width and height

    NotchIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // One channel's curve for its notch frequency, from the current width and depth.
    void computeCurve (Curve& out, float freqHz) const noexcept;

    const Curve& curve (int channel) const noexcept { return channel == 0 ? leftCurve : rightCurve; }
    float rightCurveShare() const noexcept { return split; }

private:
    void update() noexcept;
    std::array<float, 2> pairTargets (float logTarget) const noexcept;

    dyn::Value freqValue;
    dyn::Knob widthKnob, depthKnob;
    const std::atomic<float>* leftFreq = nullptr;    // the engine's left/right pair of "freq"
    const std::atomic<float>* rightFreq = nullptr;
    float logFreq = 0.0f, leftOffset = 0.0f, rightOffset = 0.0f;
    Curve leftCurve {}, rightCurve {};
    float split = 0.0f;
};
} // namespace tolvar::ui
