#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// The moving picture of an effect on its chain tile.
class AnimatedIcon
{
public:
    virtual ~AnimatedIcon() = default;
    // Moves the animation on by dt seconds; true when it needs a repaint.
    virtual bool advance (double dt) = 0;
    virtual void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) = 0;
};

// The icon of a type bound to a slot, or null for a type without one.
std::unique_ptr<AnimatedIcon> makeAnimatedIcon (pid::EffectType type, int slot,
                                                juce::AudioProcessorValueTreeState& effectTree,
                                                ModulationEngine& engine);
} // namespace tolvar::ui
