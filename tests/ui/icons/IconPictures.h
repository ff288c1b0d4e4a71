#pragma once

#include "ui/AnimatedIcon.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace tolvar::test
{
// The icon drawn on a transparent image of the size.
inline juce::Image render (const ui::AnimatedIcon& icon, int width, int height, juce::Colour accent = juce::Colour (0xff4fd1c5))
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    icon.paint (g, { 0.0f, 0.0f, (float) width, (float) height }, accent);
    return image;
}

inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// The largest difference between two equally long arrays of values.
template <typename Values>
float largestGap (const Values& a, const Values& b)
{
    float gap = 0.0f;
    for (size_t n = 0; n < a.size(); ++n)
        gap = std::max (gap, std::abs (a[n] - b[n]));
    return gap;
}
} // namespace tolvar::test
