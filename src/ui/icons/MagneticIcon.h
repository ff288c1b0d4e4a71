#pragma once

#include "SlotReadouts.h"
#include "ui/icons/SeededIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Magnetic: a scrolling strip of the effect's left gain above the centre line and its right gain
// below, the last second at 60 steps a second, so wear and dropouts show as dents. On top, a flutter
// wobble of the effect's own depths, three times slower than the effect's so that it shows.
class MagneticIcon final : public SeededIcon
{
public:
    struct Step
    {
        float top = 0.0f, bottom = 0.0f;   // fractions of the height, 0..0.36
    };
    static constexpr int historyLength = 60;
    using History = std::array<Step, historyLength>;

    MagneticIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The strip's height for a linear gain moved by a flutter offset in dB: 0.36 at 0 dB, 0 at -36 dB.
    static float stripHeight (float gain, float offsetDb) noexcept;

    const History& strip() const noexcept { return history; }

private:
    float current (size_t parameter, float fallback) const noexcept;

    std::array<dyn::Bound, 3> parameters {};   // amount, balance, rate
    const SlotReadouts* readouts = nullptr;                          // left gain, right gain, block counter
    History history {};
    float lastCounter = 0.0f;
    float stepClock = 0.0f;
    float flutterPhase = 0.0f;
    float flutterSize = 0.0f;
    int staleFrames = 100;
};
} // namespace tolvar::ui
