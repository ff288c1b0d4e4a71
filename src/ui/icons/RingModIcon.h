#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/IconHelpers.h"

namespace tolvar::ui
{
// The ring modulator's carrier as a travelling wave, 1 to 6 cycles across by its frequency, in
// its shape and lifted by the bias; a lighter second wave shows the other channel's carrier. The
// waves travel only while the effect's block counter moves.
class RingModIcon final : public AnimatedIcon
{
public:
    RingModIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Cycles across the width and cycles travelled per second of the clock, for a carrier multiplier.
    static float cyclesAcross (float hz, float multiplier) noexcept;
    static float travelPerSecond (float hz, float multiplier) noexcept;

    ScaledKnob freqKnob, spreadKnob, biasKnob;
    RawValue shapeValue;
    ChoiceMorph shape;
    LiveFeed heartbeat;
    float clock = 0.0f;

private:
    juce::Path wave (juce::Rectangle<float> area, float multiplier) const;
};
} // namespace tolvar::ui
