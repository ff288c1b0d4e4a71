#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

namespace tolvar::ui
{
// The rotary speaker's drum and horn side by side at the angles the running effect publishes,
// blurred over the angle they swept in the last 1/30 s when they turn fast; the balance fades the
// rotor turned down.
class RotaryIcon final : public AnimatedIcon
{
public:
    RotaryIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The angle blurred at a speed in turns per second, and the blur's strength (0: none).
    struct Blur
    {
        float sweep, strength;
    };
    static Blur blurAt (float turnsPerSecond) noexcept;

    ScaledKnob balanceKnob;
    LiveFeed hornAngle, drumAngle, hornSpeed, drumSpeed;
};
} // namespace tolvar::ui
