#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// The flanger's comb response on a log axis for the delay the live LFO phase gives: exact where
// the teeth are far apart, fading into a band between the peak and notch lines where they crowd.
// A paler curve shows the other channel, offset by the stereo angle.
class FlangerIcon final : public AnimatedIcon
{
public:
    FlangerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~FlangerIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // How far the teeth at frequency hz have merged into the band for a delay in ms, 0 .. 1.
    static float bandVisibility (float hz, float delayMs) noexcept;

private:
    dyn::Knob depth, feedback, stereo;
    LiveFeed livePhase;   // the LFO phase, radians
};
} // namespace tolvar::ui
