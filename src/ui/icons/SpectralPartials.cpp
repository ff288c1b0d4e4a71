/*
 * Draws the plot in layers, later ones covering earlier ones: marker, baseline, the faint partials
 * at their own frequencies, then the moved ones in full accent. The faint bars get their places
 * here from axisPosition, while the moved ones arrive as ready fractions of the width, so both
 * must use the same logarithmic flag.
 */
#include "ui/icons/SpectralPartials.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"
#include "ui/icons/SpectralIcons.h"

namespace tolvar::ui::specicon
{
void paintPartials (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, bool logarithmic, float markerHz,
                    const Positions& moved)
{
    const float w = dyn::strokeWidth (area.getHeight());
    const auto at = [&] (float u, float v) {
        return juce::Point<float> (area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight());
    };
    const auto light = dyn::light (accent);
    if (markerHz > 0.0f)
    {
        const float x = axisPosition (markerHz, logarithmic);
        // Strict limits: a marker exactly on either end of the axis is not drawn.
        if (x > 0.05f && x < 0.95f)
            segment (g, at (x, 0.1f), at (x, 0.9f), dyn::withAlpha (light, 0.4f), 0.6f * w);
    }
    segment (g, at (0.05f, 0.9f), at (0.95f, 0.9f), dyn::withAlpha (accent, 0.35f), 0.6f * w);
    const auto& from = partialFrequencies (logarithmic);
    for (size_t i = 0; i < from.size(); ++i)
    {
        // Level 1 reaches up to 0.18 of the height, level 0.45 only to 0.576.
        const float top = 0.9f - 0.72f * partialLevels[i];
        const float x = axisPosition (from[i], logarithmic);
        segment (g, at (x, 0.9f), at (x, top), dyn::withAlpha (light, 0.35f), 0.8f * w);
    }
    // Index i means the same partial as above, so a moved bar keeps its partial's height.
    for (size_t i = 0; i < moved.size(); ++i)
        if (! std::isnan (moved[i]))
            segment (g, at (moved[i], 0.9f), at (moved[i], 0.9f - 0.72f * partialLevels[i]), accent, w);
}
} // namespace tolvar::ui::specicon
