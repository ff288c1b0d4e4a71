#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/PitchWavesIcon.h"

namespace tolvar::ui
{
// The octave-down voice in the accent, the two-octaves-down and interval voices lighter, over the
// dry wave at its level.
class OctaverIcon final : public PitchWavesIcon
{
public:
    OctaverIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Voice> voices() const override;
    float dryLevel() const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob subKnob, sub2Knob, upKnob, intervalKnob, dryKnob;
};
} // namespace tolvar::ui
