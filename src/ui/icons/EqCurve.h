#pragma once

#include "ui/icons/DynamicsIcons.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tolvar::ui::eqcurve
{
// A response in dB at the 97 frequencies 20 * 1000^(i / 96) Hz, 20 Hz to 20 kHz.
using Curve = std::array<float, 97>;

// The curve as a path across 5 % to 95 % of the area; yOf maps dB to a fraction of the height.
template <typename F>
juce::Path path (juce::Rectangle<float> area, const Curve& curve, F yOf)
{
    juce::Path p;
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const juce::Point<float> point { area.getX() + area.getWidth() * (((float) i * 0.9f) / 96.0f + 0.05f),
                                         area.getY() + area.getHeight() * yOf (curve[i]) };
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    return p;
}

// Fades the space under a curve path from 5 % to 95 % of the width down to the area's bottom.
inline void fillUnder (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const juce::Path& line)
{
    auto under = line;
    const float bottom = area.getBottom();
    under.lineTo (area.getX() + 0.95f * area.getWidth(), bottom);
    under.lineTo (area.getX() + 0.05f * area.getWidth(), bottom);
    under.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withMultipliedAlpha (0.22f), 0.0f, area.getY(),
                                             colour.withAlpha ((juce::uint8) 0), 0.0f, bottom, false));
    g.fillPath (under);
}

// Strokes the curve; in a large area it also fades the space under it. A curve held at the top by
// the steepest settings still keeps its line inside the area.
template <typename F>
void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const Curve& curve, F yOf)
{
    const dyn::ClipToArea inside (g, area);
    const auto line = path (area, curve, yOf);
    const float h = area.getHeight();
    if (h > 80.0f)
        fillUnder (g, area, colour, line);
    dyn::stroke (g, line, colour, dyn::strokeWidth (h));
}
} // namespace tolvar::ui::eqcurve
