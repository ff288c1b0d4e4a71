#include "ui/RoutingView.h"

#include "ui/ChainView.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
float smooth (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}

// Between a split's merge and the next split's fork when the two follow each other directly.
float tightWidth (float pitch) noexcept
{
    return juce::jlimit (16.0f, 40.0f, (pitch - 56.0f) / 2.0f);
}

constexpr float knobsWidth = 32.0f;   // a split's level knobs right of its last node
} // namespace

float RoutingView::lastMergeWidth() const
{
    // 25.6 where there is room; nearer the view's edge the lanes return sooner, 3 units before the
    // line's end, so the merge stays inside the view.
    const auto room = lineEndX() - 3.0f - (nodeX (pid::numSlots - 1) + knobsWidth);
    return juce::jlimit (4.0f, 25.6f, room);
}

void RoutingView::resized()
{
    const auto avail = (float) getHeight() - 28.0f;
    laneSpacing = juce::jlimit (40.0f, 80.0f, (avail - 80.0f) / 2.0f);
    mainY = 28.0f + std::max ((avail - 2.0f * laneSpacing - 20.0f) / 2.0f, 30.0f);
    repaint();
}

float RoutingView::nodeX (int i) const
{
    i = juce::jlimit (0, pid::numSlots - 1, i);
    // Where no chain shows above it (the wide layout's routing tab) the nodes stand where the chain's
    // tiles would in this view, rather than under tiles laid out for another width; they leave the
    // last split's knobs and merge room at the right.
    if (chain == nullptr || ! chain->isVisible())
        return ChainView::tileBounds (i, getWidth() - 24, 1).toFloat().getCentreX();
    const auto tile = chain->slot (i).bounds.toFloat();
    return getLocalPoint (chain, tile.getCentre()).x;
}

float RoutingView::pitch() const
{
    return nodeX (1) - nodeX (0);
}

int RoutingView::nodeLane (int i) const
{
    const auto s = spanOf[(size_t) i];
    const auto b = slots[(size_t) i].branch;
    if (s == -1 || b <= 0)
        return 1;
    return std::min (b, spans[(size_t) s].branches);
}

float RoutingView::mergeWidth (const routing::Span& span) const
{
    if (span.last >= pid::numSlots - 1)
        return lastMergeWidth();
    const auto next = spanOf[(size_t) span.last + 1];
    if (next != -1 && spans[(size_t) next].first == span.last + 1)
        return tightWidth (pitch());
    return std::max (pitch() - 54.0f, 16.0f);
}

float RoutingView::mergeX (const routing::Span& span) const
{
    return nodeX (span.last) + knobsWidth + mergeWidth (span);
}

float RoutingView::forkX (int b) const
{
    if (b >= 1 && b - 1 < pid::numSlots && spanOf[(size_t) b - 1] != -1)
    {
        const auto w = b - 1 == pid::numSlots - 1 ? lastMergeWidth()
                     : b < pid::numSlots && spanOf[(size_t) b] != -1 ? tightWidth (pitch())
                     : std::max (pitch() - 54.0f, 16.0f);
        return nodeX (b - 1) + knobsWidth + w + 4.0f;
    }
    return b == 0 ? std::max (nodeX (0) - 0.55f * pitch(), lineStartX() + 3.0f) : nodeX (b) - 0.75f * pitch();
}

float RoutingView::forkWidth (const routing::Span& span) const
{
    if (span.first >= 1 && spanOf[(size_t) span.first - 1] != -1)
        return tightWidth (pitch());
    return std::max (nodeX (span.first) - 16.0f - forkX (span.first), 16.0f);
}

float RoutingView::lineStartX() const
{
    return std::max (nodeX (0) - 0.6f * pitch(), 6.0f);
}

float RoutingView::lineEndX() const
{
    const auto x8 = nodeX (pid::numSlots - 1);
    return std::min (std::max (x8 + 60.6f, x8 + 0.5f * pitch()), (float) getWidth() - 6.0f);
}

RoutingView::LaneShape RoutingView::laneShape (const routing::Span& span) const
{
    return { forkX (span.first), forkWidth (span), mergeX (span), mergeWidth (span) };
}

float RoutingView::laneYAt (const LaneShape& shape, int b, float x) const noexcept
{
    if (b <= 1)
        return mainY;
    float s = 1.0f;
    // The fork comes first, so where the two zones overlap the fork curve wins.
    if (x < shape.fx + shape.fw)
        s = smooth (juce::jlimit (0.0f, 1.0f, (x - shape.fx) / shape.fw));
    else if (x > shape.mx - shape.mw)
        s = smooth (juce::jlimit (0.0f, 1.0f, (shape.mx - x) / shape.mw));
    return mainY + (float) (b - 1) * laneSpacing * s;
}

float RoutingView::laneYAt (const routing::Span& span, int b, float x) const
{
    return b <= 1 ? mainY : laneYAt (laneShape (span), b, x);
}

juce::Rectangle<float> RoutingView::dryTag (const routing::Span& span, int b) const
{
    constexpr float w = 24.0f, h = 14.0f;
    constexpr float clearance = 14.0f;   // a node's radius and its ring's air
    auto x = std::max (nodeX (span.first) - 40.0f, forkX (span.first) + 0.85f * forkWidth (span));
    auto y = laneY (b);
    // An empty slot first on its branch puts a node on the tag's own lane: the tag moves left of it,
    // following the lane down its curve.
    for (int n = span.first; n <= span.last; ++n)
        if (nodeLane (n) == b)
        {
            const auto limit = nodeX (n) - clearance - w;
            if (x > limit)
            {
                x = limit;
                y = laneYAt (span, b, x + w / 2.0f);
            }
            break;
        }
    return { x, y - h / 2.0f, w, h };
}

juce::Path RoutingView::lanePath (const routing::Span& span, int b, float x0, float x1) const
{
    const auto shape = laneShape (span);
    juce::Path path;
    auto x = x0;
    path.startNewSubPath (x, laneYAt (shape, b, x));
    // Short steps where the lane curves, 1.5 units where it runs straight.
    while (x1 > x)
    {
        const auto slope = 4.0f * std::abs (laneYAt (shape, b, x + 0.25f) - laneYAt (shape, b, x));
        const auto step = juce::jlimit (0.2f, 2.0f, 1.5f / std::sqrt (slope * slope + 1.0f));
        x = std::min (x + step, x1);
        path.lineTo (x, laneYAt (shape, b, x));
    }
    return path;
}

bool RoutingView::onSpanLane (int s, juce::Point<float> p) const
{
    const auto& span = spans[(size_t) s];
    for (int b = 1; b <= span.branches; ++b)
        if (std::abs (p.y - laneYAt (span, b, p.x)) < 8.0f)
            return true;
    return false;
}

RoutingView::Target RoutingView::targetAt (juce::Point<float> p) const
{
    for (int s = 0; s < (int) spans.size(); ++s)
    {
        const auto x = nodeX (spans[(size_t) s].last);
        for (int b = 1; b <= spans[(size_t) s].branches; ++b)
            if (p.x >= x + 12.0f && p.x < x + 34.0f && p.y >= laneY (b) - 11.0f && p.y < laneY (b) + 11.0f)
                return { Target::level, s, b };
    }
    for (int i = 0; i < pid::numSlots; ++i)
        if (p.getDistanceFrom (nodeCentre (i)) <= 15.0f)
            return { Target::slot, i, -1 };

    for (int i = 0; i + 1 < pid::numSlots; ++i)
    {
        if (! (nodeX (i) < p.x && p.x < nodeX (i + 1)))
            continue;
        const auto o = spanOf[(size_t) i], u = spanOf[(size_t) i + 1];
        if (o != -1 && o == u)
            return onSpanLane (o, p) ? Target { Target::joinPoint, i, -1 } : Target {};
        if (o != -1 && p.x < mergeX (spans[(size_t) o]))
            return onSpanLane (o, p) ? Target { Target::splitClosing, o, -1 } : Target {};
        if (u != -1)
            return p.x > forkX (i + 1) && onSpanLane (u, p) ? Target { Target::splitOpening, u, -1 } : Target {};
        return std::abs (p.y - mainY) < 8.0f ? Target { Target::line, i, -1 } : Target {};
    }

    const auto e = spanOf[(size_t) pid::numSlots - 1];
    const auto x8 = nodeX (pid::numSlots - 1);
    if (e != -1 && x8 < p.x && p.x < mergeX (spans[(size_t) e]) && onSpanLane (e, p))
        return { Target::splitClosing, e, -1 };
    const auto f = spanOf[0];
    if (f != -1 && forkX (0) < p.x && p.x < nodeX (0) && onSpanLane (f, p))
        return { Target::splitOpening, f, -1 };
    return {};
}
} // namespace tolvar::ui
