#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Two voice lines side by side: the main voice in the accent, the doubled one lighter with the mix.
// Each sits above or below the middle by its detune and drifts at a speed set by it while the
// input is live; its phase follows the style's delay windows and the delay knob.
class DoublerIcon final : public AnimatedIcon
{
public:
    DoublerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The phase offset in radians of a voice's line, from the centre of its two delay windows.
    static float windowPhase (int style, int voice, float delay) noexcept;

    const std::array<float, 2>& voicePhases() const noexcept { return phases; }
    float presence() const noexcept { return live.dotAlpha; }

private:
    dyn::Knob detune, delay, mix;
    const std::atomic<float>* styleValue = nullptr;
    dyn::LiveLevels live;   // its dot visibility is the voices' presence
    std::array<float, 2> phases {};
    int style = 0;
};
} // namespace tolvar::ui
