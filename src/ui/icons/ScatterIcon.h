#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralIcons.h"

#include <array>

namespace tolvar::ui
{
// Sixteen spectral bins, each a dot hanging below a top line by its random share of the delay
// time, with fainter echo rows at twice and three times the delay when there is feedback. While the
// effect's frame counter runs, the shares are redrawn at random as fast as the effect redraws its
// own per-bin delays.
class ScatterIcon final : public AnimatedIcon
{
public:
    static constexpr int bins = 16;

    ScatterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The chance that a bin was redrawn at least once in dt, at the effect's 512-sample frames.
    static float redrawChance (float speed, float dtSeconds) noexcept;
    // How far down a dot hangs (fraction of the height) for a share, a delay time and an echo 1 to 3.
    static float depth (float share, float timeSeconds, int echo) noexcept;

    ScaledKnob timeKnob, feedbackKnob, speedKnob;
    LiveFeed frameFeed;
    specicon::Random rng;
    std::array<float, bins> targetShares {}, shownShares {};
};
} // namespace tolvar::ui
