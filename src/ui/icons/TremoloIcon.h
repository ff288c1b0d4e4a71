#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/IconHelpers.h"

#include <array>

namespace tolvar::ui
{
// The tremolo's gain over its last cycles, newest at the right, scrolled by the phase the running
// effect publishes: with the effect stopped the trace stands still. A lighter second trace shows
// the other channel when the stereo offset is above 0°.
class TremoloIcon final : public AnimatedIcon
{
public:
    static constexpr int points = 97;
    using Trace = std::array<float, points>;

    TremoloIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The gains of the 97 points: point 96 at phase P (cycles), point 0 `cycles` cycles earlier,
    // smoothed as the effect smooths its gain and crossfaded between two LFO shapes.
    static void trace (Trace& out, float depth, float smooth, float rateHz, float cycles, double phase, int fromShape,
                       int toShape, float morphWeight);

    // The LFO rate drawn, free or synced to the tempo, and the cycles shown at a rate.
    float rateHz() const noexcept;
    static float cyclesShown (float rateHz) noexcept;

    ScaledKnob depthKnob, smoothKnob, stereoKnob, rateKnob;
    RawValue syncValue, divisionValue, shapeValue;
    float shownHz = 0.0f;   // the rate the last reported picture was drawn at
    const TempoProvider* tempo = nullptr;
    ChoiceMorph shape;
    LiveFeed phaseFeed;
};
} // namespace tolvar::ui
