/*
 * Gives 16 spectrum bars their fixed heights and draws them at any stage between taken away and
 * kept. barProfile is the one source of those heights: barsByProfile sorts by it and paintBars
 * scales it, so a change there alters both the order and the picture. The levels that stepBars
 * eases from frame to frame are the ones paintBars takes.
 */
#include "ui/icons/SpectralBars.h"

#include "ui/icons/DynamicsIcons.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolvar::ui::specicon
{
namespace
{
    float placeOf (int bar) noexcept
    {
        // Centres of 16 equal cells between 0.05 and 0.95: bar 0 lies at 0.078, bar 15 at 0.922.
        return 0.05f + 0.9f * ((float) bar + 0.5f) / (float) numBars;
    }

    float bump (float u, float centre, float width) noexcept
    {
        const float d = (u - centre) / width;
        return std::exp (-d * d);
    }
} // namespace

float barProfile (int bar) noexcept
{
    // Built once: the corrupt icon orders the bars by it on every frame.
    static const auto profile = [] {
        std::array<float, numBars> levels {};
        for (int i = 0; i < numBars; ++i)
        {
            const float u = placeOf (i);
            const float level = -24.0f - 20.0f * (u - 0.05f) + 20.0f * bump (u, 0.3f, 0.035f) + 16.0f * bump (u, 0.55f, 0.03f)
                                + 12.0f * bump (u, 0.77f, 0.025f);
            // Maps -60 .. 0 onto 0 .. 1, so a sum of -24 gives 0.6; the clamp catches what the
            // ripple pushes past either end.
            levels[(size_t) i] = std::clamp ((3.0f * std::sin (47.0f * u) + level + 60.0f) / 60.0f, 0.0f, 1.0f);
        }
        return levels;
    }();
    return profile[(size_t) std::clamp (bar, 0, numBars - 1)];
}

std::array<int, numBars> barsByProfile (bool loudestFirst) noexcept
{
    std::array<int, numBars> order {};
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [loudestFirst] (int a, int b) {
        return loudestFirst ? barProfile (a) > barProfile (b) : barProfile (a) < barProfile (b);
    });
    return order;
}

void paintBars (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent, const BarLevels& levels)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto off = dyn::withAlpha (dyn::light (accent), 0.35f);
    for (int i = 0; i < numBars; ++i)
    {
        const float b = std::clamp (levels[(size_t) i], 0.0f, 1.0f);
        const float profile = barProfile (i);
        // A level of 0 leaves a stub of 0.04; full profile and level give 0.82, which puts the top
        // at 0.1 of the height.
        const float t = 0.04f + 0.78f * profile * b;
        const auto bar = juce::Rectangle<float>::leftTopRightBottom (x + (placeOf (i) - 0.018f) * w, y + (0.92f - t) * h,
                                                                     x + (placeOf (i) + 0.018f) * w, y + 0.92f * h);
        g.setColour (off.interpolatedWith (dyn::withAlpha (accent, 0.6f + 0.4f * profile), b));
        g.fillRoundedRectangle (bar, std::min (0.5f * bar.getWidth(), 1.5f));
    }
}

bool stepBars (BarLevels& levels, const Bars& kept, float c) noexcept
{
    bool moved = false;
    // approach stands left of the || so that it runs for every bar, even after one has already
    // moved.
    for (size_t i = 0; i < levels.size(); ++i)
        moved = dyn::approach (levels[i], kept[i] ? 1.0f : 0.0f, c, 0.002f) || moved;
    return moved;
}
} // namespace tolvar::ui::specicon
