#pragma once

#include "ModulationEngine.h"
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// A model transient, plain and shaped by the attack and sustain amounts; the shaped curve glows
// and thickens with the slot's live input level.
class TransientIcon final : public AnimatedIcon
{
public:
    TransientIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The model envelope and its shaped form at t (0 to 1 across the icon), for amounts -1 to 1.
    static float envelope (float t) noexcept;
    static float shaped (float t, float attack, float sustain) noexcept;

    dyn::Knob attackKnob, sustainKnob;
    const ModulationEngine::PeakMeters* peakLevels = nullptr;
    float inputDb = -120.0f;
    float activity = 0.0f;
    float lastInput = 1.0f, lastOutput = 1.0f;   // never a peak reading, so the first frame counts as new
    int staleFrames = 0;
    float pulse = 0.0f;

private:
    float activityTarget = 0.0f;
};
} // namespace tolvar::ui
