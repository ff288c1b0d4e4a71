#pragma once

#include "ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui
{
// The one-colour line picture of an effect type; nothing for a type outside 1 to 87 (the colour
// is set all the same).
void drawEffectIcon (juce::Graphics& g, pid::EffectType type, juce::Rectangle<float> area, juce::Colour colour);

// A filter type's response curve: shape 0 low-pass, 2 high-pass, anything else band-pass.
void drawFilterShapeIcon (juce::Graphics& g, pid::EffectType type, int shape, juce::Rectangle<float> area,
                          juce::Colour colour);
} // namespace tolvar::ui
