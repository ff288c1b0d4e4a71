/*
 * Draws two touch bars and turns taps and swipes on them into callbacks. SlotPager computes its
 * zones in geometry, which paint and mouseUp both use, so what is drawn and what reacts stay
 * aligned. Its mouse handlers share the swiped flag: mouseDown clears it, mouseDrag sets it once
 * the finger has travelled far enough, and mouseUp then ignores the release. TabBar divides its
 * width evenly among the tabs and uses the same division for painting and hit testing.
 */
#include "ui/PhoneBars.h"

#include "ui/Fonts.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr int cellWidth = 22;

void drawChevron (juce::Graphics& g, juce::Rectangle<int> area, bool pointsLeft, juce::Colour colour)
{
    const auto c = area.toFloat().getCentre();
    // The sign of d mirrors the shape: the tip lies at c.x - d, left of the centre for 3 and right
    // of it for -3.
    const auto d = pointsLeft ? 3.0f : -3.0f;
    juce::Path p;
    p.startNewSubPath (c.x + d, c.y - 6.0f);
    p.lineTo (c.x - d, c.y);
    p.lineTo (c.x + d, c.y + 6.0f);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

int roundedDistance (juce::Point<float> a, juce::Point<float> b)
{
    return juce::roundToInt (a.getDistanceFrom (b));
}
} // namespace

SlotPager::SlotPager()
{
    // timerCallback repaints, so names, colours and power states that change behind the callbacks
    // show up without a notification.
    startTimer (100);
}

SlotPager::~SlotPager()
{
    stopTimer();
}

// Shares out the width from left to right, each part limited to what is left, so a narrow bar
// gives zero widths, not negative ones. At 400 pixels and 9 slots, L and R are 44, M is 312, the
// dots take Dw = 198 and N = 114 remains, of which P takes 36 and numW 18.
SlotPager::Geometry SlotPager::geometry() const
{
    Geometry g {};
    const auto W = getWidth();
    g.L = std::min (W, 44);
    g.R = std::min (W - g.L, 44);
    g.M = W - g.L - g.R;
    g.Dw = std::min (g.M, count * cellWidth);
    g.N = g.M - g.Dw;
    g.P = std::min (g.N, 36);
    g.numW = std::min (g.N - g.P, 18);
    return g;
}

// current changes before the callback runs, so the owner already sees the new slot. Callers check
// the range and skip a slot that is already selected.
void SlotPager::select (int index)
{
    current = index;
    repaint();
    if (onSelect)
        onSelect (index);
}

void SlotPager::mouseDown (const juce::MouseEvent&)
{
    swiped = false;
}

void SlotPager::mouseDrag (const juce::MouseEvent& e)
{
    if (swiped)
        return;
    const auto dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    // Only the horizontal distance counts. A drag that ends between 9 and 47 pixels is neither a
    // swipe nor a tap.
    if (std::abs (dx) < 48)
        return;
    // Set even when the selection is already at an end, so that lifting the finger is not taken
    // for a tap. It also limits a gesture to one slot.
    swiped = true;
    // Dragging right goes to the previous slot, dragging left to the next.
    const auto target = juce::jlimit (0, count - 1, dx >= 0 ? current - 1 : current + 1);
    if (target != current)
        select (target);
}

void SlotPager::mouseUp (const juce::MouseEvent& e)
{
    if (swiped || roundedDistance (e.position, e.mouseDownPosition) > 8)
        return;
    const auto p = e.getPosition();
    const auto W = getWidth(), H = getHeight();
    if (p.y < 0 || p.y >= H)
        return;
    const auto g = geometry();
    const auto dotsX = g.L + g.M - g.Dw;
    if (p.x >= 0 && p.x < g.L)
    {
        if (current > 0)
            select (current - 1);
    }
    else if (p.x >= W - g.R && p.x < W)
    {
        if (current < count - 1)
            select (current + 1);
    }
    else if (p.x >= dotsX && p.x < dotsX + g.Dw)
    {
        // A tap 50 pixels into the dots gives 50 / 22 = slot 2.
        const auto i = std::min ((p.x - dotsX) / cellWidth, count - 1);
        if (i != current)
            select (i);
    }
    else if (p.x >= g.L && p.x < g.L + g.P && slotName && slotName (current).isNotEmpty())
    {
        if (onTogglePower)
            onTogglePower (current);
        repaint();
    }
    else if (p.x >= g.L && p.x < g.L + g.N)
    {
        if (onOpenPicker)
            onOpenPicker (current);
    }
}

void SlotPager::paint (juce::Graphics& g)
{
    const auto W = getWidth(), H = getHeight();
    const auto geo = geometry();
    g.fillAll (juce::Colour (0xff1a1b22));
    // A chevron turns dim and translucent when there is no slot further that way.
    drawChevron (g, { 0, 0, geo.L, H }, true, juce::Colour (current > 0 ? 0xffe0e2ea : 0x597e8290));
    drawChevron (g, { W - geo.R, 0, geo.R, H }, false, juce::Colour (current < count - 1 ? 0xffe0e2ea : 0x597e8290));

    const auto colourOf = [this] (int slot) { return slotColour ? slotColour (slot) : juce::Colour (0xff5aa9ff); };
    const auto name = nameOf (current);
    if (name.isNotEmpty())
    {
        const juce::Rectangle<float> dot ((float) geo.L + (float) geo.P / 2.0f - 6.0f, (float) H / 2.0f - 6.0f, 12.0f, 12.0f);
        if (slotEnabled && slotEnabled (current))
        {
            g.setColour (colourOf (current));
            g.fillEllipse (dot);
        }
        else
        {
            g.setColour (juce::Colour (0xff7e8290));
            // Shrinking by half the line width keeps the ring inside the 12-pixel dot.
            g.drawEllipse (dot.reduced (0.75f), 1.5f);
        }
    }
    g.setColour (juce::Colour (0xff7e8290));
    g.setFont (baseFont (13.0f, false));
    g.drawText (juce::String (current + 1), juce::Rectangle<int> (geo.L + geo.P, 0, geo.numW, H), juce::Justification::centredLeft, true);
    g.setFont (baseFont (16.0f, true));
    g.setColour (juce::Colour (name.isNotEmpty() ? 0xffe0e2ea : 0xff7e8290));
    g.drawText (name.isNotEmpty() ? name + juce::String (juce::CharPointer_UTF8 (" \xe2\x96\xbe")) : juce::String ("Empty: tap to choose an effect"),
                juce::Rectangle<int> (geo.L + geo.P + geo.numW + 4, 0, std::max (geo.N - geo.P - geo.numW - 8, 0), H),
                juce::Justification::centredLeft, true);

    for (int i = 0; i < count; ++i)
    {
        const bool occupied = nameOf (i).isNotEmpty();
        const auto radius = i == current ? 5.0f : 3.5f;
        // The 11 is half of cellWidth and centres the dot in the cell that mouseUp tests. At 400
        // pixels, slot 2 lies at 44 + 312 - 198 + 44 + 11 = 213.
        const auto cx = (float) (geo.L + geo.M - geo.Dw + cellWidth * i + 11), cy = (float) H / 2.0f;
        const juce::Rectangle<float> circle (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
        g.setColour (occupied ? colourOf (i) : juce::Colour (0x997e8290));
        if (occupied)
            g.fillEllipse (circle);
        else
            g.drawEllipse (circle, 1.2f);
        if (i == current)
        {
            g.setColour (juce::Colour (0xffe0e2ea));
            g.drawEllipse (circle.expanded (3.0f), 1.2f);
        }
    }
}

//==============================================================================
TabBar::TabBar (const juce::StringArray& names) : tabs (names) {}

void TabBar::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown() && juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > 8)
        return;
    const auto n = tabs.size();
    // Treating fewer than two tabs as one avoids a division by zero; with no tabs, the range check
    // below rejects the tap.
    const auto tw = (float) getWidth() / (float) (n < 2 ? 1 : n);
    // floor sends a position left of the bar to -1, which is rejected; a plain cast would turn a
    // small negative value into tab 0.
    const auto i = (int) std::floor (e.position.x / tw);
    if (i < 0 || i >= n || e.position.y < 0.0f || e.position.y >= (float) getHeight())
        return;
    if (i != selected)
    {
        selected = i;
        repaint();
    }
    // Also called for a tap on the tab that is already selected, unlike onSelect in SlotPager.
    if (onTabSelected)
        onTabSelected (i);
}

void TabBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1b22));
    const auto n = tabs.size();
    const auto tw = (float) getWidth() / (float) (n < 2 ? 1 : n), H = (float) getHeight();
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> tab ((float) i * tw, 0.0f, tw, H);
        const bool on = i == selected;
        if (on)
        {
            const auto inner = juce::Rectangle<float> (tab.getX() + 2.0f, 0.0f, std::max (tw - 4.0f, 0.0f), H);
            g.setColour (juce::Colour (0xff23354c));
            g.fillRect (inner);
            g.setColour (juce::Colour (0xff5aa9ff));
            g.fillRect (inner.withHeight (std::min (H, 2.0f)));
        }
        g.setColour (juce::Colour (on ? 0xffe0e2ea : 0xff7e8290));
        g.setFont (baseFont (14.0f, on));
        g.drawText (tabs[i], tab, juce::Justification::centred, true);
    }
}
} // namespace tolvar::ui
