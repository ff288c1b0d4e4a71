#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tolvar::ui::dyn
{
// Every icon line has curved joints and rounded ends.
inline void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The accent mixed 40 % toward white: second traces, tracks and echoes.
inline juce::Colour lightAccent (juce::Colour accent)
{
    return accent.interpolatedWith (juce::Colours::white, 0.4f);
}

// One frame of an icon's smoothed value: toward the target by the fraction c, landing on it within
// the snap distance. True when the value was not at its target.
inline bool approach (float& value, float target, float c, float snap) noexcept
{
    if (value == target)
        return false;
    value = std::abs (target - value) <= snap ? target : value + (target - value) * c;
    return true;
}
} // namespace tolvar::ui::dyn
