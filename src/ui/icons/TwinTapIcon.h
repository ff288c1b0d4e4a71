#pragma once

#include "ui/icons/EchoTrainIcon.h"
#include "ui/icons/IconBindings.h"

#include <array>

namespace tolvar::ui
{
// Twin Tap's echoes for each of its algorithms: head A's and head B's repeats, fed back into each
// other as the algorithm routes them.
class TwinTapIcon final : public EchoTrainIcon
{
public:
    TwinTapIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    std::vector<Tap> train() const override;
    bool stepKnobs (float cValue, float cMod) override;

    // A head's delay in seconds before adjust and multiply: beats at the host tempo, or time.
    float headSeconds (const RawValue& unit, const dyn::Knob& beatsKnob, const dyn::Knob& timeKnob) const noexcept;

    dyn::Knob timeAKnob, timeBKnob, beatsAKnob, beatsBKnob, fbAKnob, fbBKnob, adjustKnob;
    RawValue unitAValue, unitBValue, multiplyValue, algorithmValue, freezeValue, linkValue;

private:
    using Switches = std::array<float, 6>;
    Switches switches() const noexcept;
    // The switches and choices as last drawn: a change of them alone rebuilds the train too.
    Switches shownSwitches {};
};
} // namespace tolvar::ui
