#pragma once

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/RippleIcon.h"

namespace tolvar::ui
{
// The shimmer's rings, each with a lighter inner ring as strong as the shimmer amount.
class ShimmerIcon final : public RippleIcon
{
public:
    ShimmerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    float tailSeconds() const override;
    float size() const override;
    float shimmer() const override;
    bool stepKnobs (float cValue, float cMod) override;

    dyn::Knob sizeKnob, decayKnob, shimmerKnob;
};
} // namespace tolvar::ui
