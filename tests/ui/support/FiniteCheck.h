#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tolvar::test
{
// A software renderer that also notes any path or rectangle with a coordinate that is not finite.
struct FiniteCheck : juce::LowLevelGraphicsSoftwareRenderer
{
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        bool pathFinite = true;
        for (juce::Path::Iterator it (path); it.next();)
            for (float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                pathFinite = pathFinite && std::isfinite (v);
        finite = finite && pathFinite;
        if (drawable (pathFinite ? path.getBoundsTransformed (t) : juce::Rectangle<float>()))
            LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        finite = finite && r.isFinite();
        if (drawable (r))
            LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    bool finite = true;
    // Off: shapes that are not finite or reach past a million units are noted but not drawn, since
    // JUCE's renderer overflows an int turning their bounds into pixels.
    bool drawEverything = true;

private:
    bool drawable (juce::Rectangle<float> bounds) const
    {
        constexpr float reach = 1.0e6f;
        return drawEverything
               || (finite && bounds.isFinite() && juce::Rectangle<float> (-reach, -reach, 2.0f * reach, 2.0f * reach).contains (bounds));
    }
};
} // namespace tolvar::test
