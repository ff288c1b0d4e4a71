#pragma once

#include "SlotReadouts.h"
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Multiband: three level blocks split at the crossovers, each as high as its band's gain plus the
// compression the effect applies right now; a faint line marks the gain alone.
class MultibandIcon final : public AnimatedIcon
{
public:
    MultibandIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // A level in dB as a height from the top: 0 dB at 0.45, within 0.06..0.92.
    static float heightOf (float db) noexcept;
    // A crossover on the response-curve grid's axis.
    static float positionOf (float hz) noexcept;

    // The left and right ends of a band's block (0 low, 1 mid, 2 high), or an empty span.
    struct Span
    {
        float left, right;
        bool drawn() const noexcept { return left < right; }
    };
    Span spanOf (int band) const noexcept;

    float shownChangeDb (int band) const noexcept { return shownFeeds[static_cast<size_t> (band)]; }

private:
    dyn::Knob lowFreqKnob, highFreqKnob, lowGainKnob, midGainKnob, highGainKnob;
    const SlotReadouts* bandFeeds = nullptr;   // gain changes of the low, mid and high band in dB
    std::array<float, 3> lastFeeds {}, shownFeeds {};
    int staleFrames = 0;
};
} // namespace tolvar::ui
