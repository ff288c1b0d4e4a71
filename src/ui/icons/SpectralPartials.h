#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

namespace tolvar::ui::specicon
{
// The model spectrum of the spectral motion icons: four partials as bars over a baseline, faint
// where they are and bright where the effect moves them.
constexpr int numPartials = 4;
using Positions = std::array<float, numPartials>;   // fractions of the width; NaN: not drawn

constexpr std::array<float, numPartials> partialLevels { 1.0f, 0.8f, 0.62f, 0.45f };

// A frequency's place across the width: 20 Hz to 20 kHz on the logarithmic axis, 0 to 24 kHz on
// the linear one.
inline float axisPosition (float hz, bool logarithmic) noexcept
{
    return logarithmic ? 0.05f + 0.9f * std::log10 (std::max (hz, 0.001f) / 20.0f) / 3.0f : 0.05f + 0.9f * hz / 24000.0f;
}

inline const std::array<float, numPartials>& partialFrequencies (bool logarithmic) noexcept
{
    static constexpr std::array<float, numPartials> onLog { 125.0f, 500.0f, 2000.0f, 8000.0f };
    static constexpr std::array<float, numPartials> onLinear { 1500.0f, 4000.0f, 8000.0f, 13000.0f };
    return logarithmic ? onLog : onLinear;
}

// Where the effect's frequency map puts each partial; a partial at or below 0 Hz or off the axis
// is left out.
template <typename Map>
Positions movedPositions (bool logarithmic, Map&& map)
{
    Positions out {};
    const auto& from = partialFrequencies (logarithmic);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float moved = map (from[i]);
        const float x = axisPosition (moved, logarithmic);
        out[i] = moved > 0.0f && x >= 0.05f && x <= 0.95f ? x : std::numeric_limits<float>::quiet_NaN();
    }
    return out;
}

// Draws the plot; markerHz above 0 draws its line when it lies inside the axis.
void paintPartials (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool logarithmic, float markerHz,
                    const Positions& moved);
} // namespace tolvar::ui::specicon
