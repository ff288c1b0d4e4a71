#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// Three voices 120 degrees apart, each the sum of the effect's slow main LFO and its fast shimmer
// LFO, spread vertically by the width.
class EnsembleIcon final : public AnimatedIcon
{
public:
    EnsembleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~EnsembleIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

private:
    dyn::Knob speed, depth, shimmer, width;
    const SlotReadouts* phases = nullptr;   // 0: main LFO, 1: shimmer LFO, radians
    float lastMain = 0.0f;
    int framesUnchanged = 16;
    float lastShimmer = 0.0f;
};
} // namespace tolvar::ui
