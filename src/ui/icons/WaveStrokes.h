#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui::wavestroke
{
// A wave across 5 % to 95 % of the area through points + 1 evenly spaced points; v (u) gives the
// height as a fraction of the area at the width proportion u.
template <typename V>
juce::Path wave (juce::Rectangle<float> area, int points, V&& v)
{
    juce::Path path;
    for (int i = 0; i <= points; ++i)
    {
        const float u = 0.05f + 0.9f * (float) i / (float) points;
        const juce::Point<float> p { area.getX() + u * area.getWidth(), area.getY() + v (u) * area.getHeight() };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}
} // namespace tolvar::ui::wavestroke
