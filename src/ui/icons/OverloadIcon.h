#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ShaperWave.h"

#include <array>
#include <atomic>
#include <memory>

namespace tolvar
{
class OverloadEffect;
}

namespace tolvar::ui
{
// Overload: the icon cannot model the drive's networks, so it runs an effect of its own (never part
// of an audio graph) over a test tone on the frames where something moved, and draws one settled
// cycle of the result. A switch change cross-fades.
class OverloadIcon final : public AnimatedIcon
{
public:
    static constexpr int numSettings = 10;
    static constexpr int numKnobs = 5;

    // In the order the effect asks for its parameters: drive, punish, style, lowCut, thump, tone,
    // highCut, steep, output, auto. Knobs 0..1; switches as whole numbers.
    using Settings = std::array<float, numSettings>;
    using Parameters = std::array<std::atomic<float>, numSettings>;

    OverloadIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~OverloadIcon() override;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // An effect whose parameters are the array's values.
    static std::unique_ptr<OverloadEffect> makeEffect (Parameters& parameters);

    // One settled cycle of a -12 dBFS 200 Hz tone through the effect at the settings, its mean
    // removed, starting on the fundamental's rising zero crossing and scaled to a peak of 1.
    static void render (OverloadEffect& effect, Parameters& parameters, const Settings& settings, shaper::Wave& out) noexcept;

    const shaper::Wave& shown() const noexcept { return wave.shownWave; }

private:
    using Signature = std::array<int, numSettings>;
    Signature readSwitches() const noexcept;
    Settings currentSettings() const noexcept;

    std::array<dyn::Value, numSettings> rawValues {};
    std::array<dyn::Value, numKnobs> modulatedValues {};
    std::array<float, numKnobs> knobValues {}, knobOffsets {};
    Signature switches {};
    Parameters effectParams {};
    std::unique_ptr<OverloadEffect> effect;
    shaper::MorphingWave wave;
};
} // namespace tolvar::ui
