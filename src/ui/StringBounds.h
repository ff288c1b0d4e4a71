#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui
{
// The box the glyphs of one line of text cover in a font, from the left of the line at x 0.
juce::Rectangle<float> stringBounds (const juce::Font& font, const juce::String& text);
} // namespace tolvar::ui
