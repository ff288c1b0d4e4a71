#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// Three sharp decaying pulses drawn faintly, and over them, filled, the same train smeared in time
// by a one-pole smoother whose time constant is the smear time.
class SmearIcon final : public AnimatedIcon
{
public:
    SmearIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    static constexpr int samples = 181;   // 3 s at 60 a second
    using Train = std::array<float, samples>;

    // The dry pulse train and the train smeared with a time constant in seconds (0.01 to 8).
    static Train dryTrain();
    static Train smearedTrain (float timeSeconds);

    ScaledKnob timeKnob;
};
} // namespace tolvar::ui
