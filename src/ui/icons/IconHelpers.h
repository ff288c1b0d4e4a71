#pragma once

#include "ui/AnimatedIcon.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tolvar::ui::dyn
{
// Registers an icon file's factory from its static initialiser; the result sets the file's flag.
inline bool registered (pid::EffectType type, IconFactory factory)
{
    registerIcon (type, std::move (factory));
    return true;
}

// Every icon line has curved joints and rounded ends.
inline void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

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

// A choice (a shape, a switch, a count) that the picture crossfades to over the morph time. A
// change during the first half of a crossfade keeps the old start, so quick changes morph from
// the first choice to the last.
struct ChoiceMorph
{
    int from = 0, to = 0;
    float morph = 1.0f;   // 1: done

    static ChoiceMorph at (int choice) noexcept { return { choice, choice, 1.0f }; }

    // One frame; true when the crossfade moved.
    bool step (int choice, float dtSeconds, float morphMs) noexcept
    {
        const float rate = 1000.0f * dtSeconds / std::max (morphMs, 1.0f);
        if (choice != to)
        {
            if (morph >= 0.5f)
                from = to;
            to = choice;
            morph = std::min (1.0f, rate);
            return true;
        }
        if (morph >= 1.0f)
            return false;
        morph = std::min (1.0f, morph + rate);
        return true;
    }

    // The eased weight of `to`: a smoothstep of the progress.
    float weight() const noexcept { return morph * morph * (3.0f - 2.0f * morph); }
};
} // namespace tolvar::ui::dyn
