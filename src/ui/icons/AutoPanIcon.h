#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// The stereo field between two posts, the depth's reach as two ticks, and a dot with a fading
// trail at the pan position of the effect's live phase, in the Classic or the Veerix voicing.
class AutoPanIcon final : public AnimatedIcon
{
public:
    AutoPanIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~AutoPanIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The Classic LFO's pan position after the effect's smoothing, -depth .. +depth.
    static float panAt (float depth, float smooth, float rate, double phase, int fromShape, int toShape, float morph);

private:
    float veerixAt (double phase) const;
    float rateHz() const;

    dyn::Knob depth, smooth, rate;
    RawValue sync, division, shape, voicing, morph, offset, width, direction, steps;
    RawValue pattern;
    std::array<RawValue, 16> points {};
    // What the picture was drawn from besides the knobs and the phase: seven settings, the
    // pattern's points and the rate.
    static constexpr size_t numSettings = 7 + 16 + 1;
    std::array<float, numSettings> shownSettings {};
    float shownHz = 0.0f;
    const TempoProvider* tempo = nullptr;
    int previousShape = 0, currentShape = 0;
    float morphProgress = 1.0f;
    LiveFeed livePhase;   // the effect's cycle phase, 0 .. 1
};
} // namespace tolvar::ui
