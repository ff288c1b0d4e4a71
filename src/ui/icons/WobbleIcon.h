#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/IconHelpers.h"

namespace tolvar::ui
{
// The wobble's delay modulation over time, newest at the right: a slow wow sine plus a fast
// flutter sine sized by the effect's own depth rules, at the phases the running effect publishes.
// With stereo on, a lighter trace shows the other channel, whose wow runs 0.8π ahead.
class WobbleIcon final : public AnimatedIcon
{
public:
    WobbleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The two sines as drawn: amplitudes in fractions of the height, wow and flutter cycles across.
    struct Sines
    {
        float wowAmplitude, flutterAmplitude, wowCycles, flutterCycles;
    };
    // amount and balance in percent, rates in Hz.
    static Sines sines (float amount, float balance, float wowRate, float flutterRate) noexcept;

    ScaledKnob amountKnob, balanceKnob, wowRateKnob, flutterRateKnob;
    RawValue stereoValue;
    ChoiceMorph stereo;
    LiveFeed wowPhase, flutterPhase;
};
} // namespace tolvar::ui
