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
        for (juce::Path::Iterator it (path); it.next();)
            for (float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
                finite = finite && std::isfinite (v);
        LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }
    void fillRect (const juce::Rectangle<float>& r) override
    {
        finite = finite && r.isFinite();
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    bool finite = true;
};
} // namespace tolvar::test
