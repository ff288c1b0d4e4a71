#include "ui/ChoiceStack.h"

#include <cmath>

namespace tolvar::ui::filterGlyph
{
double responseDb (Pass pass, int order, double r) noexcept
{
    const double n = order >= 2 ? order : 1;
    const auto lowPassDb = [n] (double x) { return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * n)); };
    switch (pass)
    {
        case highPass: return lowPassDb (1.0 / r);
        case bandPass:
        {
            const auto m = 2.0 * std::max (n / 2.0, 1.0);
            return -10.0 * std::log10 (1.0 + std::pow (r, m)) - 10.0 * std::log10 (1.0 + std::pow (r, -m)) + 6.0206;
        }
        case notch:
        {
            const auto a = 1.0 - r * r;
            const auto q = std::abs (a) / std::sqrt (a * a + (r / 0.7) * (r / 0.7));
            return std::max (10.0 * n * std::log10 (std::max (q, 0.000001)), -60.0);
        }
        case twoPeaks:
        {
            const auto p = [] (double x) {
                const auto b = x / 2.5, a = 1.0 - x * x;
                return 10.0 * std::log10 ((b * b) / (a * a + b * b));
            };
            return std::max (p (2.297397 * r), p (0.4352753 * r));
        }
        case band:
            return lowPassDb (r / 2.828427) + lowPassDb (1.0 / (2.828427 * r));
        case lowPass:
        default:
            return lowPassDb (r);
    }
}

void draw (juce::Graphics& g, juce::Rectangle<float> area, Pass pass, int order, juce::Colour colour)
{
    juce::Path path;
    for (int i = 0; i <= 48; ++i)
    {
        const auto t = i / 48.0;
        const auto db = responseDb (pass, order, std::pow (2.0, 6.0 * t - 3.0));
        const auto f = 0.1 - 0.9 * std::max (db, -36.0) / 36.0;
        const auto x = area.getX() + (float) t * area.getWidth();
        const auto y = area.getY() + (float) f * area.getHeight();
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tolvar::ui::filterGlyph
