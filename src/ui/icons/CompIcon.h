/*
 * Gives the shared curve icon a compressor's level law and three knobs; the base samples outDb for
 * its points and steps the knobs on each advance.
 */
#pragma once

#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
// The compressor's hard-knee curve with make-up gain.
class CompIcon final : public CurveLevelIcon
{
public:
    CompIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    // Above the threshold, a ratio of 4 needs 4 dB more input for 1 dB more output.
    static float law (float inDb, float threshold, float ratio, float makeup) noexcept;

    float outDb (float inDb) const override { return law (inDb, threshold.current(), ratio.current(), makeup.current()); }
    bool stepKnobs (float cValue, float cMod) override { return dyn::stepAll ({ &threshold, &ratio, &makeup }, cValue, cMod, 0.01f); }

private:
    dyn::Knob threshold, ratio, makeup;
};
} // namespace tolvar::ui
