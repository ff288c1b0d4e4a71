#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace tolvar::test
{
// A software renderer that also notes any path or rectangle with a coordinate that is not finite or
// that reaches past a million units, and leaves such shapes undrawn: JUCE's renderer overflows an
// int turning their bounds into pixels.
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
        if (pathFinite && inReach (path.getBoundsTransformed (t)))
            LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        finite = finite && r.isFinite();
        if (r.isFinite() && inReach (r))
            LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    bool finite = true;
    bool withinReach = true;

private:
    bool inReach (juce::Rectangle<float> bounds)
    {
        constexpr float reach = 1.0e6f;
        const bool within = juce::Rectangle<float> (-reach, -reach, 2.0f * reach, 2.0f * reach).contains (bounds);
        withinReach = withinReach && within;
        return within;
    }
};
} // namespace tolvar::test
