/*
 * Turns icon units into strokes and fills on the graphics context, and supplies the filter curves
 * that icons plot. Most outlines end in stroke, which gives them the same rounded joints and caps.
 */
#include "ui/icons/IconPen.h"

namespace tolvar::ui::icons
{
void Pen::poly (std::initializer_list<float> points, bool closed, float k) const
{
    juce::Path path;
    // The values are taken in pairs, so an odd one at the end is ignored.
    for (auto it = points.begin(); it + 1 < points.end(); it += 2)
        add (path, it == points.begin(), at (*it, *(it + 1)));
    if (closed)
        path.closeSubPath();
    stroke (path, k);
}

void Pen::bars (std::initializer_list<float> heights, float a, float b, float k) const
{
    const auto n = (int) heights.size();
    int i = 0;
    for (auto height : heights)
    {
        // Both ends are included, so at least two heights are needed; three bars from 0.2 to 0.8
        // stand at 0.2, 0.5 and 0.8.
        const float u = a + (float) i++ * (b - a) / (float) (n - 1);
        line (u, 0.9f, u, 0.9f - height, k);
    }
}

void Pen::arrowHead (float u, float v, float du, float dv, float size) const
{
    const auto tip = at (u, v);
    // The direction is converted to pixels before it is normalised, which keeps the head symmetric
    // about its shaft on a wide area. The lower limit avoids dividing by zero for a null
    // direction.
    juce::Point<float> e (du * area.getWidth(), dv * area.getHeight());
    e /= std::max (e.getDistanceFromOrigin(), 0.001f);
    const float z = size * h();
    const auto base = tip - e * z;
    const auto side = juce::Point<float> (-e.y, e.x) * (0.8f * z);
    juce::Path path;
    path.startNewSubPath (base + side);
    path.lineTo (tip);
    path.lineTo (base - side);
    stroke (path);
}

void Pen::rect (float a, float b, float c, float d, float corner) const
{
    const auto p = at (a, b), q = at (c, d);
    g.drawRoundedRectangle (juce::Rectangle<float> (p, q), corner * h(), width);
}

void Pen::arc (float c, float q, float from, float to) const
{
    juce::Path path;
    path.addCentredArc (area.getX() + 0.5f * area.getWidth(), area.getY() + c * h(), q * h(), q * h(), 0.0f,
                        from, to, true);
    stroke (path);
}

void Pen::dot (float u, float v, float diameter) const
{
    const float d = diameter * h();
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (at (u, v)));
}

void Pen::ring (float u, float v, float diameter) const
{
    const float d = diameter * h();
    g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (at (u, v)), width);
}

void Pen::stroke (const juce::Path& path, float k) const
{
    g.strokePath (path, juce::PathStrokeType (k * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

float lowPass (float x, float A, float sigma, float S)
{
    // v grows downwards, so the added slope lowers the curve and the subtracted bell lifts it.
    // With S at 0.5 the base falls from 0.32 to 0.695 at x = 0.95.
    const float base = x < 0.5f ? 0.32f : 0.32f + 0.75f * S * juce::square ((x - 0.5f) / 0.45f);
    return clamp (base - A * bell (x, 0.53f, sigma), 0.05f, 0.95f);
}

float highPass (float x, float A, float sigma, float S)
{
    // Mirroring x also moves the bump from 0.53 to 0.47.
    return lowPass (1.0f - x, A, sigma, S);
}

float bandPass (float x, float A, float sigma, float S)
{
    const float d = std::abs (x - 0.5f);
    // The flat top is tested first because pow with a negative base and the exponent 1.6 would
    // give NaN.
    const float base = d < 0.08f ? 0.28f : 0.28f + 0.7f * S * std::pow ((d - 0.08f) / 0.37f, 1.6f);
    return clamp (base - A * bell (x, 0.5f, 1.2f * sigma), 0.05f, 0.95f);
}
} // namespace tolvar::ui::icons
