#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EchoTrainIcon.h"

namespace tolvar::ui
{
// The stereo delay's repeats; synced, its time knob selects a tempo division.
class DelayIcon final : public EchoTrainIcon
{
public:
    DelayIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Tap> train() const override;
    // A moved switch or choice rebuilds the train too, or the icon would show the old mode until
    // the next knob movement.
    bool stepKnobs (float cValue, float cMod) override
    {
        const bool moved = dyn::stepAll ({ &time, &feedback }, cValue, cMod, 0.001f);
        return settings.changed() || moved;
    }

private:
    dyn::SettingWatch settings;
    dyn::Knob time, feedback;
    const std::atomic<float>* sync = nullptr;
    const std::atomic<float>* mode = nullptr;
};
} // namespace tolvar::ui
