#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Valve: 1.25 cycles of the preamp's own tube model at the current gains over a clean sine for the
// dry part of the mix; a live signal drives the model and scrolls the wave. The model runs 9600
// samples, so it runs again only once a setting or the level has moved far enough to show.
class ValveIcon final : public AnimatedIcon
{
public:
    ValveIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // A knob 0..1 as a gain: -15..+15 dB, 0 dB at the middle.
    static float gainDb (float knob) noexcept;

    // How strongly the wave's fill shows the total gain: 0.22 up to 0.40.
    static float fillStrength (float inputDb, float outputDb) noexcept;

    const std::array<float, 48>& modelCycle() const noexcept { return valveCycle; }

    // The input and output dB and the level the last model cycle ran with.
    struct CycleSettings
    {
        float inputDb, outputDb, level;
    };
    CycleSettings lastCycle() const noexcept { return { cycleInputDb, cycleOutputDb, cycleLevel }; }
    float modelLevel() const noexcept { return liveLevel; }
    float scrollPhase() const noexcept { return phase; }

private:
    void runCycle (float level, float inputDb, float outputDb) noexcept;

    dyn::Knob inputKnob, outputKnob, mixKnob;
    dyn::Value noisyValue;
    dyn::LiveLevels live;
    float phase = 0.0f;
    float liveLevel = 0.5f;
    std::array<float, 48> valveCycle {};
    float cycleInputDb = 1.0e9f, cycleOutputDb = 1.0e9f;
    float cycleLevel = -1.0f;
    bool noisy = false;
};
} // namespace tolvar::ui
