#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EchoTrainIcon.h"

namespace tolvar::ui
{
// The echo chamber's repeats in its four modes: one head, two heads, ping-pong, or one pass of its
// rhythm.
class EchoChamberIcon final : public EchoTrainIcon
{
public:
    EchoChamberIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Tap> train() const override;
    // A moved switch or choice rebuilds the train too, or the icon would show the old mode until
    // the next knob movement.
    bool stepKnobs (float cValue, float cMod) override
    {
        const bool moved = dyn::stepAll ({ &time, &time2, &feedback }, cValue, cMod, 0.001f);
        return settings.changed() || moved;
    }

private:
    float noteSeconds (const std::atomic<float>* index, int fallback) const noexcept;

    dyn::SettingWatch settings;
    dyn::Knob time, time2, feedback;
    const std::atomic<float>* mode = nullptr;
    const std::atomic<float>* sync = nullptr;
    const std::atomic<float>* division = nullptr;
    const std::atomic<float>* division2 = nullptr;
    const std::atomic<float>* repeats = nullptr;
    const std::atomic<float>* rhythmLength = nullptr;
    const std::atomic<float>* lengthBeats = nullptr;
};
} // namespace tolvar::ui
