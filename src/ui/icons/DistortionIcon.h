#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// One period of a test sine after a model of the distortion's chain for its mode (low cut, the
// shaping, tone shelves, high cut), worked out harmonic by harmonic and drawn at full height.
// A mode change cross-fades from the wave on screen.
class DistortionIcon final : public AnimatedIcon
{
public:
    using Wave = std::array<float, 257>;   // 256 samples and the first again

    DistortionIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~DistortionIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // drive 0 .. 1, tone -1 .. 1.
    static void computeWave (Wave& out, int mode, float drive, float tone, float lowCutHz, float highCutHz) noexcept;

    const Wave& shown() const noexcept { return shownWave; }

private:
    struct Reading
    {
        std::array<float, 4> targets, offsets;   // drive, tone, log2 low cut, log2 high cut
        int mode;
    };
    Reading read() const noexcept;
    void computeTarget() noexcept;

    dyn::Value modeRaw = nullptr;
    dyn::Bound driveParam, toneParam, lowCutParam, highCutParam;
    std::array<float, 4> values {}, offsets {};
    int mode = 0;
    float morph = 1.0f;
    Wave fromWave {}, targetWave {}, shownWave {};
};
} // namespace tolvar::ui
