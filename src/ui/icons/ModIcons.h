#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui::modicon
{
// One straight stroke with round ends, so a zero-length segment still shows as a dot.
void segment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width);
} // namespace tolvar::ui::modicon
