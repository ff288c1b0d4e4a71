#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

namespace tolvar::ui
{
// The chorus delay sweep as a wave whose right end is the effect's live LFO phase, a paler wave
// offset by the stereo angle and a dot at the head.
class ChorusIcon final : public AnimatedIcon
{
public:
    ChorusIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~ChorusIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

private:
    float rateHz() const;

    dyn::Knob depth, stereo, rate;
    RawValue sync, division;
    const TempoProvider* tempo = nullptr;
    LiveFeed livePhase;   // the LFO phase, radians
    float shownHz = 0.0f;
};
} // namespace tolvar::ui
