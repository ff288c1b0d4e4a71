#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/IconHelpers.h"

#include <array>

namespace tolvar::ui
{
// Up to 16 bars following the live band levels the running vocoder publishes; the shift slides
// the level pattern sideways by its share of the band span, and a change of the band count
// crossfades between the old and the new bars.
class VocoderIcon final : public AnimatedIcon
{
public:
    static constexpr int maxBars = 16;
    using Levels = std::array<float, maxBars>;

    VocoderIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The bars of a "bands" choice: its text as a number, at most 16.
    static int barCount (float bandsChoice);
    // The display levels 0 to 1 in the four packed readouts (-60 dB and below 0, -24 dB and above 1).
    static Levels decode (const std::array<float, 4>& packed) noexcept;
    // Bar i's level of n bars with the pattern shifted by `shift` bars (positive: to the right).
    static float barLevel (const Levels& levels, int bars, int i, float shift) noexcept;

    ScaledKnob shift;
    RawValue bands, lowHz, highHz;
    std::array<LiveFeed, 4> feeds;
    Levels levels {};
    ChoiceMorph count;   // the bar counts crossfaded

private:
    void paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, int bars, float alpha) const;
};
} // namespace tolvar::ui
