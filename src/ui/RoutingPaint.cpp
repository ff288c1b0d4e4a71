/*
 * Draws the routing view from the cached slots, spans and modes, with the levels read live, and
 * changes none of them. paint works from back to front: main line and lanes, the hovered part,
 * level knobs, the previews of a drag, then the nodes, so the order of its steps decides what
 * covers what. Lanes take a span by reference, which lets the same code draw a split that exists
 * and a preview of one that does not. Branches count from 1 here, while level ids and liveLevel
 * take one less.
 */
#include "ui/RoutingView.h"

#include "ModulationEngine.h"
#include "ui/ChainView.h"
#include "ui/Fonts.h"
#include "ui/Readable.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr juce::uint32 background = 0xff1a1b22, lineColour = 0xff365e8c, dim = 0xff7e8290, track = 0xff2a2c36,
                       face = 0xff21232c, bubble = 0xff13141a, bright = 0xffe0e2ea, blue = 0xff5aa9ff, orange = 0xfff2b46b;

// The clamp comes before the cast: 256 cast straight to juce::uint8 would wrap to 0 and make the
// colour invisible.
juce::Colour at (juce::uint32 argb, int alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// Angles are radians clockwise from the top, so the knobs' -2.35 to 2.35 sweeps about 270 degrees
// and leaves the gap at the bottom.
void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

bool RoutingView::occupied (const routing::Span& span, int branch) const
{
    for (int n = span.first; n <= span.last; ++n)
        if (slots[(size_t) n].branch == branch && slots[(size_t) n].type != 0)
            return true;
    return false;
}

// Finds the same run of free slots that splitAfter and branchOff would turn into a split, with two
// branches. first must be a valid slot, because it is not checked here.
routing::Span RoutingView::previewSpanFrom (int first) const
{
    auto w = first;
    while (w < pid::numSlots - 1 && spanOf[(size_t) w + 1] == -1)
        ++w;
    return { first, w, 2 };
}

juce::String RoutingView::knobLabel (int s, int b) const
{
    const auto& sp = spans[(size_t) s];
    // Branch 1 is tested first, so three frequency branches read Lo, Mid, Hi and two read Lo, Hi.
    // Mid/Side and Left/Right name two branches; a third gets a dash.
    switch (modes[(size_t) s])
    {
        case 1: return b == 1 ? "Lo" : b == sp.branches ? "Hi" : "Mid";
        case 2: return b == 1 ? "M" : b == 2 ? "S" : "-";
        case 3: return b == 1 ? "L" : b == 2 ? "R" : "-";
        default: break;
    }
    if (! occupied (sp, b))
        return "Dry";
    // In Copy mode a lone occupied branch is Wet. With several, the character 64 + b gives A for
    // branch 1 and B for branch 2.
    int count = 0;
    for (int k = 1; k <= sp.branches; ++k)
        count += occupied (sp, k) ? 1 : 0;
    return count == 1 ? juce::String ("Wet") : juce::String::charToString ((juce::juce_wchar) (64 + b));
}

juce::Rectangle<float> RoutingView::levelKnobBox (int s, int b) const
{
    // A node has a radius of 12, so starting 14 past its centre leaves 2 units between node and
    // knob.
    return { nodeX (spans[(size_t) s].last) + 14.0f, laneY (b) - 9.0f, 18.0f, 18.0f };
}

// Inside an 18-unit knob a label is too small to read; above it, it has the readable height.
juce::Rectangle<float> RoutingView::levelLabelArea (int s, int b) const
{
    const auto box = levelKnobBox (s, b);
    return { box.getCentreX() - 14.0f, box.getY() - 13.0f, 28.0f, 12.0f };
}

juce::Font RoutingView::levelLabelFont()
{
    return baseFont (readable::textHeight, true);
}

juce::String RoutingView::modeName (int s) const
{
    return juce::String (modeNames[(size_t) juce::jlimit (0, 3, modes[(size_t) s])]) + " split";
}

juce::Font RoutingView::modeNameFont()
{
    return baseFont (10.5f, true);
}

juce::Rectangle<float> RoutingView::modeNameBox (int s) const
{
    const auto& sp = spans[(size_t) s];
    const auto fx = forkX (sp.first), mx = mergeX (sp);
    const auto width = modeNameFont().getStringWidthFloat (modeName (s));
    // The name fills the height from mainY - 30 to mainY - 16, the first lane's level label that
    // from mainY - 22 to mainY - 10. They share 6 units, so they have to be kept apart sideways.
    auto box = juce::Rectangle<float> (width, 14.0f).withCentre ({ (fx + mx) / 2.0f, mainY - 23.0f });
    // A one-slot split centres its name over the main line's level label: the name moves left of it.
    const auto limit = levelLabelArea (s, 1).getX() - 2.0f;
    if (box.getRight() > limit)
        box.setX (limit - width);
    return box;
}

void RoutingView::paintLane (juce::Graphics& g, const routing::Span& span, int b, float x0, float x1, juce::Colour colour) const
{
    // Written as a negation so that a NaN position is refused too, along with an empty or reversed
    // stretch.
    if (! (x0 < x1))
        return;
    g.setColour (colour);
    g.strokePath (lanePath (span, b, x0, x1), juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void RoutingView::paintGhostLane (juce::Graphics& g, const routing::Span& span, int b, juce::Colour colour) const
{
    const auto path = lanePath (span, b, forkX (span.first), mergeX (span));
    const float dashes[] = { 4.0f, 3.0f };
    juce::Path dashed;
    // createDashedStroke yields the outline of the dashes, already 1.5 wide, so the result is
    // filled and not stroked. The 2 is the number of entries in dashes: 4 units drawn, 3 skipped.
    juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createDashedStroke (dashed, path, dashes, 2);
    g.setColour (colour);
    g.fillPath (dashed);
}

void RoutingView::paintKnob (juce::Graphics& g, int s, int b) const
{
    const auto& sp = spans[(size_t) s];
    const auto live = liveLevel (sp.first, b - 1);
    // A level that cannot be read is drawn as 0 dB, since NaN would spoil the angle and the text
    // below.
    const auto db = std::isnan (live) ? 0.0f : live;
    const bool off = db <= -60.0f;
    // The knob runs from -60 to +12 dB, 72 in all. 0 dB gives 60 / 72 = 0.83 of the sweep, or
    // -2.35 + 4.7 * 0.83 = about 1.57 radians, which puts the tick at three o'clock.
    const auto norm = (db + 60.0f) / 72.0f;
    const auto box = levelKnobBox (s, b);
    const auto c = box.getCentre();

    g.setColour (juce::Colour (face));
    g.fillEllipse (box);
    g.setColour (juce::Colour (track));
    strokeArc (g, c, 7.5f, -2.35f, 2.35f);
    g.setColour (off ? juce::Colour (dim) : branchColour (b));
    strokeArc (g, c, 7.5f, -2.35f, -2.35f + 4.7f * juce::jlimit (0.0f, 1.0f, norm));
    const auto tick = -2.35f + 4.7f * 60.0f / 72.0f;
    g.setColour (juce::Colour (dim));
    fillDisc (g, c.getPointOnCircumference (8.0f, tick), 2.0f);

    const auto label = knobLabel (s, b);
    if (label.isNotEmpty())
    {
        g.setColour (juce::Colour (off ? dim : bright));
        g.setFont (levelLabelFont());
        g.drawText (label, levelLabelArea (s, b), juce::Justification::centred, false);
    }

    if (levelSpan == s && levelBranch == b)
    {
        const auto text = off ? juce::String ("Off") : juce::String (db, 1) + " dB";
        const auto top = laneY (b) - 9.0f;
        // The bubble sits above the knob, over its label, unless there are 20 units or fewer above
        // the knob; then it goes below. With top at 51 it spans 34.5 to 49.5.
        auto bubbleBox = juce::Rectangle<float> (50.0f, 15.0f).withCentre ({ c.x, top > 20.0f ? top - 9.0f : top + 27.0f });
        bubbleBox = bubbleBox.constrainedWithin (getLocalBounds().toFloat());
        g.setColour (juce::Colour (bubble));
        g.fillRoundedRectangle (bubbleBox, 3.0f);
        g.setColour (branchColour (b));
        g.drawRoundedRectangle (bubbleBox, 3.0f, 1.0f);
        g.setColour (juce::Colour (bright));
        g.setFont (baseFont (9.5f, false));
        g.drawText (text, bubbleBox, juce::Justification::centred, true);
    }
}

// The centre is passed in rather than worked out from i, because a dragged node is painted at
// dragPoint, away from its slot.
void RoutingView::paintNode (juce::Graphics& g, int i, juce::Point<float> p) const
{
    const auto& s = slots[(size_t) i];
    const auto t = s.type;
    const bool hovered = hover.kind == Target::slot && hover.index == i;
    // A disabled effect fades to 0.45, an alpha of 115. An empty slot keeps full strength,
    // whatever its enabled value says.
    const auto f = t != 0 && ! s.enabled ? 0.45f : 1.0f;
    const auto alpha = std::min (juce::roundToInt (255.0f * f), 255);

    const juce::Rectangle<float> box (p.x - 12.0f, p.y - 12.0f, 24.0f, 24.0f);
    g.setColour (juce::Colour (t == 0 ? background : hovered ? track : face));
    g.fillEllipse (box);
    const auto w = hovered ? 3.0f : 2.5f;
    const auto ring = t == 0 ? juce::Colour (dim) : spanOf[(size_t) i] < 0 ? juce::Colour (blue) : branchColour (s.branch);
    g.setColour (at (ring, alpha));
    g.drawEllipse (box.reduced (w / 2.0f), w);

    g.setColour (at (t != 0 ? bright : dim, alpha));
    g.setFont (baseFont (11.0f, true));
    g.drawText (juce::String (i + 1), box, juce::Justification::centred, false);

    const auto name = t >= 1 && t <= pid::numEffectTypes ? juce::String (pid::effectNames[(size_t) t - 1]) : juce::String ("Empty");
    g.setColour (t != 0 ? at (bright, std::min (juce::roundToInt (255.0f * f * 0.85f), 255)) : juce::Colour (0xb27e8290));
    g.setFont (baseFont (10.5f, false));
    // The name gets 6 units less than the pitch. A longer one is squeezed, but to no less than 0.8
    // of its width, before it is cut short.
    const auto pw = pitch();
    const juce::Rectangle<int> nameBox (juce::roundToInt (p.x - (pw - 6.0f) / 2.0f), juce::roundToInt (p.y + 15.0f),
                                        juce::roundToInt (pw - 6.0f), 14);
    g.drawFittedText (name, nameBox, juce::Justification::centred, 1, 0.8f);
}

void RoutingView::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.fillAll (juce::Colour (background));

    // The std::max and std::min calls here and below keep the rectangles from getting a negative
    // size while the view is smaller than its margins.
    const juce::Rectangle<float> header (14.0f, 0.0f, std::max (W - 28.0f, 0.0f), std::min (28.0f, H));
    g.setColour (juce::Colour (blue));
    g.setFont (baseFont (14.0f, true));
    g.drawText ("Routing", header, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (dim));
    g.setFont (baseFont (11.0f, false));
    g.drawText ("Click lines to split, branches to join; drag slots to move or swap; double-click to open", header,
                juce::Justification::centredRight, true);
    const auto sepY = std::min (28.0f, H);
    g.setColour (juce::Colour (track));
    g.fillRect (juce::Rectangle<float> (14.0f, sepY, std::max (W - 28.0f, 0.0f), std::min (1.0f, std::max (H - sepY, 0.0f))));

    const auto mainLine = [&] (float from, float to) {
        if (from < to)
        {
            g.setColour (juce::Colour (lineColour));
            g.fillRect (juce::Rectangle<float> (from, mainY - 1.0f, to - from, 2.0f));
        }
    };
    const auto paintDryTag = [&] (const routing::Span& sp, int b) {
        const auto tag = dryTag (sp, b);
        g.setColour (juce::Colour (background));
        g.fillRect (tag);
        g.setColour (juce::Colour (dim));
        g.setFont (baseFont (10.0f, true));
        g.drawText ("Dry", tag, juce::Justification::centred, false);
    };
    // A hovered span's lanes are drawn over its dry branches' tags, which must still read.
    const auto paintHoveredLanes = [&] (const routing::Span& sp, float x0, float x1) {
        for (int b = 1; b <= sp.branches; ++b)
            paintLane (g, sp, b, x0, x1, branchColour (b));
        for (int b = 1; b <= sp.branches; ++b)
            if (! occupied (sp, b))
                paintDryTag (sp, b);
    };

    // lineX is where the main line was last left off. At a split it jumps from the fork to the
    // merge, so the main line has a gap there for the lanes, and i jumps past the split's last
    // slot.
    auto lineX = lineStartX();
    for (int i = 0; i < pid::numSlots;)
    {
        const auto s = spanOf[(size_t) i];
        if (s < 0)
        {
            mainLine (lineX, nodeX (i));
            lineX = nodeX (i);
            ++i;
            continue;
        }
        const auto& sp = spans[(size_t) s];
        const auto fx = forkX (sp.first), mx = mergeX (sp);
        mainLine (lineX, fx);
        lineX = mx;
        for (int b = 1; b <= sp.branches; ++b)
        {
            if (occupied (sp, b))
            {
                if (fx < mx)
                {
                    g.setColour (at (branchColour (b), 0xbf));
                    g.strokePath (lanePath (sp, b, fx, mx),
                                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                }
                continue;
            }
            paintGhostLane (g, sp, b, at (branchColour (b), 0x66));
            paintDryTag (sp, b);
        }
        g.setColour (juce::Colour (lineColour));
        fillDisc (g, { fx, mainY }, 5.0f);
        fillDisc (g, { mx, mainY }, 5.0f);
        if (modes[(size_t) s] > 0)
        {
            g.setColour (juce::Colour (dim));
            g.setFont (modeNameFont());
            g.drawText (modeName (s), modeNameBox (s), juce::Justification::centred, false);
        }
        i = sp.last + 1;
    }
    mainLine (lineX, lineEndX());
    g.setColour (juce::Colour (lineColour));
    fillDisc (g, { lineStartX(), mainY }, 5.0f);
    fillDisc (g, { lineEndX(), mainY }, 5.0f);

    // The hint is centred on the second lane's height, where the ghost lane of a hovered line
    // would run through it.
    if (spans.empty() && hover.kind != Target::line)
    {
        g.setColour (juce::Colour (dim));
        g.setFont (baseFont (12.0f, false));
        g.drawText ("Click the line between two slots to split it into parallel branches",
                    juce::Rectangle<float> (0.0f, (float) (int) (mainY + laneSpacing) - 8.0f, W, 16.0f), juce::Justification::centred, false);
    }

    // For splitOpening the index is a span; for joinPoint and line it is a slot. The bounds are
    // checked again because readState can rebuild spans while hover keeps its old index.
    if (hover.kind == Target::splitOpening && hover.index >= 0 && hover.index < (int) spans.size())
    {
        const auto& sp = spans[(size_t) hover.index];
        paintHoveredLanes (sp, forkX (sp.first), mergeX (sp));
    }
    else if (hover.kind == Target::joinPoint && hover.index >= 0 && hover.index + 1 < pid::numSlots && spanOf[(size_t) hover.index] >= 0)
    {
        const auto& sp = spans[(size_t) spanOf[(size_t) hover.index]];
        paintHoveredLanes (sp, nodeX (hover.index), nodeX (hover.index + 1));
    }
    else if (hover.kind == Target::line && hover.index >= 0 && hover.index + 1 < pid::numSlots)
    {
        const auto i = hover.index;
        const auto x0 = spanOf[(size_t) i] >= 0 ? mergeX (spans[(size_t) spanOf[(size_t) i]]) : nodeX (i);
        const auto x1 = nodeX (i + 1);
        if (x0 < x1)
        {
            g.setColour (juce::Colour (blue));
            g.fillRect (juce::Rectangle<float> (x0, mainY - 1.5f, x1 - x0, 3.0f));
        }
        paintGhostLane (g, previewSpanFrom (i + 1), 2, at (orange, 0xb2));
    }

    // Drawn after the hovered lanes so that these do not run over the knobs. A branch without a
    // level parameter gets no knob.
    for (int s = 0; s < (int) spans.size(); ++s)
        for (int b = 1; b <= spans[(size_t) s].branches; ++b)
            if (state.getParameter (pid::splitLevelID (spans[(size_t) s].first, b - 1)) != nullptr)
                paintKnob (g, s, b);

    if (dragging && dragSlot >= 0)
    {
        const auto d = dragSlot;
        const auto ds = spanOf[(size_t) d];
        // A slot outside a split is offered a second branch, one inside a two-branch split a
        // third. A three-branch split is full and shows no ghost. The ghost that matches dropLane
        // is drawn stronger.
        if (ds < 0)
            paintGhostLane (g, previewSpanFrom (d), 2, at (orange, dropLane == 2 ? 0xcc : 0x4c));
        else if (spans[(size_t) ds].branches <= 2)
        {
            const auto next = spans[(size_t) ds].branches + 1;
            paintGhostLane (g, spans[(size_t) ds], next, at (branchColour (next), dropLane == next ? 0xcc : 0x4c));
        }

        juce::Path home, dashed;
        const auto c = nodeCentre (d);
        home.addEllipse (c.x - 12.0f, c.y - 12.0f, 24.0f, 24.0f);
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, home, dashes, 2);
        g.setColour (juce::Colour (0x997e8290));
        g.fillPath (dashed);

        // A slot to drop on takes precedence over a lane, so the two halos do not appear together.
        if (dropSlot != -1)
        {
            g.setColour (juce::Colour (0x4c5aa9ff));
            fillDisc (g, nodeCentre (dropSlot), 34.0f);
        }
        else if ((ds < 0 && dropLane == 2) || (ds >= 0 && dropLane != slots[(size_t) d].branch))
        {
            g.setColour (at (branchColour (dropLane), 0x59));
            fillDisc (g, { nodeX (d), laneY (std::max (dropLane, 1)) }, 30.0f);
        }
    }

    // The dragged node is left out here and painted last, which keeps it above the others.
    for (int i = 0; i < pid::numSlots; ++i)
        if (! (dragging && i == dragSlot))
            paintNode (g, i, nodeCentre (i));
    if (dragging && dragSlot >= 0)
        paintNode (g, dragSlot, dragPoint);
}
} // namespace tolvar::ui
