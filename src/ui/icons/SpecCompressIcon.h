#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"

namespace tolvar::ui
{
// A model spectrum, the threshold across it, and the output filled: every part above the threshold
// pulled down by the ratio, the whole lifted by the makeup gain.
class SpecCompressIcon final : public AnimatedIcon
{
public:
    SpecCompressIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The model input level in dB at a position across the width, the output for the settings, and
    // where a level lies down the height.
    static float inputDb (float u) noexcept;
    static float outputDb (float u, float thresholdDb, float ratio, float makeupDb) noexcept;
    static float heightOf (float db) noexcept;

    ScaledKnob threshold, ratio, makeup;
};
} // namespace tolvar::ui
