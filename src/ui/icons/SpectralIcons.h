#pragma once

#include "ui/icons/ModIcons.h"

#include <cstdint>

namespace tolvar::ui::specicon
{
// The spectral icons draw their strokes exactly as the modulation icons do.
inline void segment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width)
{
    modicon::segment (g, from, to, colour, width);
}

// A small linear congruential generator for random textures. A copy yields exactly what the
// original would have, which lets an icon replay its last draw.
struct Random
{
    std::uint32_t state = 0x9e3779b9u;

    // A value in [0, 1) from the top 24 bits of the next state.
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) * (1.0f / 16777216.0f);
    }
};
} // namespace tolvar::ui::specicon
