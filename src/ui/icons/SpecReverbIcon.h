#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

namespace tolvar::ui
{
// Two decay envelopes over 3.75 s: the full decay filled and, lighter, the faster decay of the
// damped highs. Freeze flattens both into a held level.
class SpecReverbIcon final : public AnimatedIcon
{
public:
    SpecReverbIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // How far an envelope of a decay length (seconds) has fallen after a time, as a fraction of
    // the height from its top (0.15) toward the floor (0.9), for the freeze level.
    static float heightAt (float seconds, float decayLength, float freezeLevel) noexcept;
    // The decay lengths of the full and the damped envelope.
    struct Lengths
    {
        float full, damped;
    };
    static Lengths lengths (float decaySeconds, float damping) noexcept;

    ScaledKnob decay, damping;
    RawValue freeze;
    float freezeLevel = 0.0f;
};
} // namespace tolvar::ui
