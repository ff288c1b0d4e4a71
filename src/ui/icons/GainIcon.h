#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

namespace tolvar::ui
{
// A gain wedge between an input and an output lead: its height follows the total gain (gain and
// level together), and it fills from the bottom with the slot's live output level.
class GainIcon final : public AnimatedIcon
{
public:
    GainIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The gain in dB with the level knob's share (a level of 0 counts as -60 dB).
    static float totalDb (float gainDb, float level) noexcept;
    // Half the wedge's height as a share of the area's: 0.08 at -60 dB to 0.45 at +24 dB.
    static float halfHeight (float totalDb) noexcept;

    float meterLevel() const noexcept { return meter; }
    float shownDb() const noexcept { return value + offset; }

private:
    struct Targets
    {
        float value, offset;
    };
    Targets targets() const noexcept;

    const std::atomic<float>* gainRaw = nullptr;
    const std::atomic<float>* levelRaw = nullptr;
    const std::atomic<float>* gainMod = nullptr;
    const std::atomic<float>* levelMod = nullptr;
    const ModulationEngine::PeakMeters* live = nullptr;
    float value = 0.0f, offset = 0.0f;
    float meter = 0.0f;
    float lastOut = -120.0f;
    int staleFrames = 100;   // the meter stays empty until the output level first changes
};
} // namespace tolvar::ui
