#pragma once

#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
// The loudness maximiser: a soft-knee curve per mode, drawn where the measured output level puts it.
class LoudnessIcon final : public CurveLevelIcon
{
public:
    LoudnessIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    // Squash, Maximizer, Multiband, Overkill.
    static constexpr float ratios[4] = { 3.0f, 12.0f, 2.5f, 20.0f };
    static float law (float inDb, float amount, int mode) noexcept;

    float outDb (float inDb) const override { return law (inDb, amount.current(), shapeKey()); }
    bool stepKnobs (float cValue, float cMod) override { return amount.step (cValue, cMod, 0.01f); }
    int shapeKey() const override { return dyn::choiceOf (mode, 0, 3, 0); }
    bool alignsToLevel() const override { return true; }

private:
    dyn::Knob amount;
    const std::atomic<float>* mode = nullptr;
};
} // namespace tolvar::ui
