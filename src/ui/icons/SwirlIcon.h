#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// The swirl's response from the effect's own response function, its corners shifted by the sweep
// that the running effect publishes.
class SwirlIcon final : public AnimatedIcon
{
public:
    static constexpr int numPoints = 121;

    SwirlIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The corner scale in Hz with the published sweep; a sweep that stood still 16 frames is none.
    float cornerHz() const noexcept;

    // The frequency of point i, 30 Hz at the left to 16 kHz at the right.
    static float pointHz (int i) noexcept;

    // The height (fraction of the area, 0 at the top) of a response in dB.
    static float heightOf (float db) noexcept;

    // The response in dB at every point, cross-faded between styles.
    std::array<float, numPoints> responses() const noexcept;

    ScaledKnob frequencyKnob, resonanceKnob;
    RawValue styleValue;
    ChoiceMorph styleMorph;
    LiveFeed phaseFeed;
};
} // namespace tolvar::ui
