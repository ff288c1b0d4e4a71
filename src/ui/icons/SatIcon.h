#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ShaperWave.h"

namespace tolvar::ui
{
// Saturate: one cycle of a sine through the chosen curve and the tone low-pass. A curve change
// cross-fades from the picture on screen.
class SatIcon final : public AnimatedIcon
{
public:
    SatIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The shaped wave of a 200 Hz tone, band-limited by a second-order low-pass at the cutoff and
    // realigned on its fundamental, so a lower tone rounds the wave without sliding it.
    static void computeWave (shaper::Wave& out, int curve, float driveDb, float cutoffHz) noexcept;

    // The tone knob's low-pass corner: -1..1 spans 1 kHz to about 18 kHz.
    static float cutoffOf (float tone) noexcept;

    const shaper::Wave& shown() const noexcept { return wave.shownWave; }

private:
    void computeTarget() noexcept;

    shaper::KnobPair knobs;   // drive (dB), tone
    dyn::Value typeValue;
    shaper::MorphingWave wave;
};
} // namespace tolvar::ui
