#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/RippleIcon.h"

namespace tolvar::ui
{
// Reflect's rings: its tail is always shorter than a ring lives, so only the size shows.
class ReflectIcon final : public RippleIcon
{
public:
    ReflectIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    float tailSeconds() const override;
    float size() const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob sizeKnob;
};
} // namespace tolvar::ui
