#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/RippleIcon.h"

namespace tolvar::ui
{
// The reverb's rings: as large as the room, as long as the tail, delayed by the pre-delay.
class ReverbIcon final : public RippleIcon
{
public:
    ReverbIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    float tailSeconds() const override;
    float preDelaySeconds() const override;
    float size() const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob sizeKnob, decayKnob, preDelayKnob, rt60Knob;
};
} // namespace tolvar::ui
