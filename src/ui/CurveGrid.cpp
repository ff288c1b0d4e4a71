/*
 * Places the lines of a grid over 0..1 and finds the line or step at a position; the searches go
 * through line(), so they share its shuffle.
 */
#include "ui/CurveGrid.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tolvar::ui::curveGrid
{
float line (int i, int divisions, float shuffle)
{
    const float step = 1.0f / (float) divisions;
    const float delay = (i % 2) != 0 ? shuffle * step * 0.5f : 0.0f;
    return juce::jlimit (0.0f, 1.0f, (float) i / (float) divisions + delay);
}

float nearestLine (float x, int divisions, float shuffle)
{
    float best = line (0, divisions, shuffle);
    for (int i = 1; i <= divisions; ++i)
    {
        const float candidate = line (i, divisions, shuffle);
        if (std::abs (candidate - x) < std::abs (best - x))
            best = candidate;
    }
    return best;
}

std::pair<float, float> stepAt (float x, int divisions, float shuffle)
{
    const int div = juce::jmax (divisions, 1);
    // Stays at the last step when no line lies past x, as at x = 1.
    int k = div;
    for (int i = 1; i <= div; ++i)
        if (line (i, div, shuffle) > x)
        {
            k = i;
            break;
        }
    const float start = line (k - 1, div, shuffle);
    return { start, juce::jmax (line (k, div, shuffle), start) };
}
} // namespace tolvar::ui::curveGrid
