#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EchoTrainIcon.h"

namespace tolvar::ui
{
// The dub echo's repeats: the bars sway with its wow, and a frozen loop pulses on its own.
class DubEchoIcon final : public EchoTrainIcon
{
public:
    DubEchoIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Tap> train() const override;
    // A moved switch or choice rebuilds the train too, or the icon would show the old mode until
    // the next knob movement.
    bool stepKnobs (float cValue, float cMod) override
    {
        const bool moved = dyn::stepAll ({ &time, &feedback, &wow }, cValue, cMod, 0.001f);
        return settings.changed() || moved;
    }
    float wobble() const override { return std::clamp (wow.current(), 0.0f, 1.0f); }
    bool repeatsOnItsOwn() const override { return dyn::isOn (freeze); }

private:
    dyn::SettingWatch settings;
    dyn::Knob time, feedback, wow;
    const std::atomic<float>* sync = nullptr;
    const std::atomic<float>* division = nullptr;
    const std::atomic<float>* pingpong = nullptr;
    const std::atomic<float>* freeze = nullptr;
};
} // namespace tolvar::ui
