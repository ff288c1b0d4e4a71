#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// A frequency-modulated sine: the modulator's density follows the rate and its index the depth;
// it moves at a pace taken from the rate while the effect's block counter says audio flows, with
// a paler copy shifted by the spread.
class FMIcon final : public AnimatedIcon
{
public:
    FMIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~FMIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    float animationPhase() const noexcept { return phase; }

private:
    dyn::Knob rate, depth, spread;
    const SlotReadouts* counter = nullptr;
    float lastCounter = 0.0f;
    int framesUnchanged = 16;
    float phase = 0.0f;   // radians
};
} // namespace tolvar::ui
