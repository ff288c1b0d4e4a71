#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// One cycle of the ducking gain over a tempo division (down with the attack, held, back with the
// release), with a dot at the ducker's position: reported by the effect in Beat mode, estimated
// from its envelope in Sidechain mode.
class DuckIcon final : public AnimatedIcon
{
public:
    DuckIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The share of the full ducking at tau ms into the cycle.
    static float gainAt (float tauMs, float attackMs, float holdMs, float releaseMs) noexcept;
    // The latest point of the drawn cycle whose ducking still reaches the envelope, 0 when none.
    static float phaseOfEnvelope (float envelope, float periodMs, float attackMs, float holdMs, float releaseMs) noexcept;

    float periodMs() const noexcept { return period; }
    float dotPhase() const noexcept { return phase; }
    float dotVisibility() const noexcept { return dotAlpha; }

private:
    float gainAt (float tauMs) const noexcept;

    const TempoProvider* tempo;
    dyn::Knob amount, attack, hold, release;
    const std::atomic<float>* division = nullptr;
    const SlotReadouts* readouts = nullptr;   // 0 the envelope, 1 the position or -1 in Sidechain mode
    float period = 500.0f;
    float phase = 0.0f;
    float envelope = 0.0f;
    float dotAlpha = 0.0f;
    float lastEnvelope = -2.0f, lastPhase = -2.0f;   // no possible readouts: the first frame is a change
    int staleFrames = 0;
};
} // namespace tolvar::ui
