#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// Pummel: a sine before (faint) and after (bright) the crush compressor, the crunch clipper and the
// darkness blend, between guides at the clip ceiling; the slot's live input drives the picture.
class PummelIcon final : public AnimatedIcon
{
public:
    PummelIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The level in dB that drives the picture: -12 without a live signal.
    float drivingLevelDb() const noexcept { return levelDb; }

    struct Curves
    {
        float preGain, gain, darkness, darkPeak;
    };
    // The gains of the two traces at a driving level and the knobs' drawn values.
    static Curves curves (float levelDb, float crush, float crunch, float darkness) noexcept;
    static float clip (float u) noexcept;

private:
    dyn::Knob crushKnob, crunchKnob, darknessKnob;
    dyn::LiveLevels live;
    float levelDb = -12.0f;
};
} // namespace tolvar::ui
