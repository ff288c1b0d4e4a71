#pragma once

#include "ui/icons/ModIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tolvar::ui::specicon
{
// The spectral icons draw their strokes exactly as the modulation icons do.
inline void segment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width)
{
    modicon::segment (g, from, to, colour, width);
}

// The spectral icons' frequency axis: 20 Hz at 0.05 of the width, 20 kHz at 0.95.
inline float axis (float hz) noexcept
{
    return std::clamp (0.05f + 0.9f * std::log10 (std::max (hz, 0.001f) / 20.0f) / 3.0f, 0.05f, 0.95f);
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
