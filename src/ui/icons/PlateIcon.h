#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/WaveIcons.h"

#include <array>

namespace tolvar::ui
{
// The plate struck at its left edge: half-rings run from the driver to the pickup at the right
// edge and die away as the plate model and decay say.
class PlateIcon final : public WaveIcon
{
public:
    static constexpr std::array<float, 5> sizes { 0.55f, 0.6f, 0.75f, 0.45f, 0.65f };   // Tin .. Classic
    static constexpr std::array<float, 5> darks { 0.25f, 0.3f, 0.6f, 0.15f, 0.35f };

    PlateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    Medium medium() const override;
    float preDelaySeconds() const override;
    bool stepKnobs (float cValue, float cMod) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The medium of a plate model (0 Tin .. 4 Classic) at a decay knob value, from the effect's loss.
    static Medium plateMedium (int model, float decay) noexcept;

    int model() const noexcept;

    dyn::Knob decayKnob, preDelayKnob;
    const std::atomic<float>* plateRaw = nullptr;
};
} // namespace tolvar::ui
