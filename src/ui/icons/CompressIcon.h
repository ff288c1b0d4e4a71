#pragma once

#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
// The one-knob compressor: threshold -36 amount dB, ratio 1 + 7 amount, half of the reduction at
// 0 dB given back as make-up.
class CompressIcon final : public CurveLevelIcon
{
public:
    CompressIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    static float law (float inDb, float amount, float output) noexcept;

    float outDb (float inDb) const override { return law (inDb, amount.current(), output.current()); }
    bool stepKnobs (float cValue, float cMod) override { return dyn::stepAll ({ &amount, &output }, cValue, cMod, 0.01f); }

private:
    dyn::Knob amount, output;
};
} // namespace tolvar::ui
