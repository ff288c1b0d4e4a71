#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvar::ui::dyn
{
// The path through count points, pointAt (i) giving point i.
template <typename F>
juce::Path polyline (int count, F&& pointAt)
{
    juce::Path path;
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> p = pointAt (i);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

// The same with the points given in fractions of an area (0 to 1 across and down).
template <typename F>
juce::Path polylineIn (juce::Rectangle<float> area, int count, F&& fractionAt)
{
    return polyline (count, [&] (int i) {
        const juce::Point<float> f = fractionAt (i);
        return juce::Point<float> (area.getX() + f.x * area.getWidth(), area.getY() + f.y * area.getHeight());
    });
}
} // namespace tolvar::ui::dyn
