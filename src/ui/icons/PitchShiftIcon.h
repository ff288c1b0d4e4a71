#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/PitchWavesIcon.h"

namespace tolvar::ui
{
// One wave at the shifted pitch over the dry one.
class PitchShiftIcon final : public PitchWavesIcon
{
public:
    PitchShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Voice> voices() const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob pitchKnob, fineKnob;
};
} // namespace tolvar::ui
