/*
 * Shows the effect slots as a row of tiles and turns clicks and drags on them into edits or
 * callbacks. poll copies parameter and sequencer state into a cache for each slot and repaints
 * when something differs; painting works mainly from that cache. advanceFrame moves the animated
 * icons between polls. The mouse handlers write the power parameter themselves, while picking an
 * effect, swapping slots and showing a gate row are left to the owner's callbacks.
 */
#include "ui/ChainView.h"

#include "EffectGraph.h"
#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "ui/EffectPicker.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeel.h"
#include "ui/MenuShow.h"
#include "ui/ParameterEdit.h"
#include "ui/PointerPosition.h"
#include "ui/PopupClick.h"
#include "ui/icons/StaticIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
// Slots count from 0 here, so the third slot's start flag is "route.2.start".
juce::String routeID (int slot, const char* name)
{
    return "route." + juce::String (slot) + "." + name;
}

constexpr juce::uint32 tileFill = 0xff1a1b22, dimText = 0xff7e8290, brightText = 0xffe0e2ea, accentBlue = 0xff5aa9ff;
constexpr juce::uint8 dimStripeAlpha = 71;   // 0.28 of full
} // namespace

// Branches count from 1; a number outside 1 to 3 takes the nearest end's colour, so 0 gives the
// first.
juce::Colour branchColour (int branch)
{
    static constexpr juce::uint32 colours[] = { 0xff5aa9ff, 0xfff2b46b, 0xff8fe2a8 };
    return juce::Colour (colours[juce::jlimit (1, 3, branch) - 1]);
}

ChainView::ChainView (juce::AudioProcessorValueTreeState& tree, ModulationEngine& modulation)
    : state (tree), engine (modulation), frames (*this, [this] (double t) { return advanceFrame (t); })
{
    // The value pointers are looked up once and kept; a parameter the tree does not know gives
    // null, which the readers check for. Type and branch are read here too, so the first poll does
    // not report the initial types as changes.
    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& s = slots[(size_t) n];
        s.enabledValue = state.getRawParameterValue (pid::slotEnabledID (n));
        s.liveEnabled = engine.bindValue (pid::slotEnabledID (n));
        s.typeValue = state.getRawParameterValue (pid::slotTypeID (n));
        s.branchValue = state.getRawParameterValue (routeID (n, "branch"));
        s.type = readType (n);
        s.startValue = state.getRawParameterValue (routeID (n, "start"));
        s.branch = readBranch (n);
    }
    // Needs every slot's branch and start pointer, so it runs after the loop.
    updateSplits();
}

ChainView::~ChainView()
{
}

void ChainView::setPage (Page newPage)
{
    // Returning early on an unchanged page also ends the loop when onPage sets the same page
    // again.
    if (newPage == page)
        return;
    page = newPage;
    repaint();
    if (onPage)
        onPage (page);
}

void ChainView::setSelectedSlot (int slot)
{
    if (slot == selected)
        return;
    selected = juce::jlimit (0, pid::numSlots - 1, slot);
    repaint();
    if (onSelect)
        onSelect (selected);
}

// 0 stands for an empty slot, which is why the choice count is one more than the number of
// effects. A missing parameter reads as empty.
int ChainView::readType (int slot) const
{
    const auto* value = slots[(size_t) slot].typeValue;
    return value == nullptr ? 0 : dsp::truncatedChoiceIndex (value->load(), pid::numEffectTypes + 1);
}

// Four choices, 0 to 3. Stripes are numbered from 1, so 0 lights none of them.
int ChainView::readBranch (int slot) const
{
    const auto* value = slots[(size_t) slot].branchValue;
    return value == nullptr ? 0 : dsp::choiceIndex (value->load(), 4);
}

int ChainView::gateRowOf (int slot) const
{
    // Every scene holds the same rows in the same order: the gate row is found by position.
    const auto& rows = engine.sequencer().ownedScene (0).rows;
    if (rows.empty())
        return -1;
    // Named once: the poll asks for every slot 30 times a second.
    static const auto ids = [] {
        std::array<juce::String, pid::numSlots> names;
        for (int n = 0; n < pid::numSlots; ++n)
            names[(size_t) n] = pid::slotEnabledID (n);
        return names;
    }();
    const auto& id = ids[(size_t) juce::jlimit (0, pid::numSlots - 1, slot)];
    const auto found = std::find_if (rows.begin(), rows.end(), [&] (const SequencerRow& r) { return r.dest == id; });
    return found == rows.end() ? -1 : (int) std::distance (rows.begin(), found);
}

// True when the playing scene's gate row could hold the slot off at some step: an active step at
// 0.5 or less, a probability below 1, or any variation. Four active steps all at value 1 and
// probability 1 give false; lowering one probability to 0.9 gives true. A muted row never counts.
bool ChainView::readGated (int slot) const
{
    const auto index = gateRowOf (slot);
    if (index < 0)
        return false;
    const auto& sequencer = engine.sequencer();
    const auto& rows = sequencer.ownedScene (juce::jlimit (0, Sequencer::numScenes - 1, (int) sequencer.playingScene.load())).rows;
    // The index was found in scene 0, so it is checked against this scene's own rows before use.
    if ((size_t) index >= rows.size())
        return false;
    const auto& row = rows[(size_t) index];
    if (row.muted)
        return false;
    if (row.vary > 0.0f)
        return true;
    // Only the steps within the row's length are examined; what lies beyond it has no influence.
    const auto n = juce::jlimit (1, SequencerRow::maxSteps, (int) row.length);
    for (int i = 0; i < n; ++i)
        if (row.steps[(size_t) i] <= 0.5f || row.probability[(size_t) i] < 1.0f)
            return true;
    return false;
}

// Works out afresh which slots lie in a split and returns whether anything differs from the cache.
// It takes the branches from the cache, so poll refreshes those first, but reads the start flags
// directly.
bool ChainView::updateSplits()
{
    std::array<int, pid::numSlots> branch {};
    std::array<bool, pid::numSlots> starts {};
    for (size_t n = 0; n < slots.size(); ++n)
    {
        branch[n] = slots[n].branch;
        starts[n] = slots[n].startValue != nullptr && slots[n].startValue->load() > 0.5f;
    }
    std::array<int, pid::numSlots> branches {};
    std::array<bool, pid::numSlots> joins {};
    for (const auto& span : routing::findSpans (branch, starts))
        for (int n = span.first; n <= span.last; ++n)
        {
            branches[(size_t) n] = span.branches;
            // The last slot of a span has nothing to join: a span over slots 2 to 4 sets the flag
            // for 2 and 3.
            joins[(size_t) n] = n < span.last;
        }

    bool changed = false;
    for (size_t n = 0; n < slots.size(); ++n)
    {
        // Compared before the two assignments below overwrite the old values.
        changed = changed || slots[n].splitBranches != branches[n] || slots[n].joinsNext != joins[n];
        slots[n].splitBranches = branches[n];
        slots[n].joinsNext = joins[n];
    }
    return changed;
}

// Brings each slot's cache up to date and requests at most one repaint of the whole view, after
// the loop.
void ChainView::poll()
{
    bool changed = false;
    for (int n = 0; n < pid::numSlots; ++n)
    {
        auto& s = slots[(size_t) n];
        const auto type = readType (n);
        if (type != s.type)
        {
            // Stored before the callback, so a callback that leads back into poll does not report
            // the same change twice.
            s.type = type;
            if (onTypeChanged)
                onTypeChanged (n);
            changed = true;
        }
        // iconType records the type the icon was made for, separately from type, because the
        // constructor fills in type without making an icon. It is set even when the factory
        // returns null, so such a type is not asked for again at each poll.
        if (makeIcon && s.iconType != s.type)
        {
            auto icon = makeIcon (n, (pid::EffectType) s.type);
            // The new icon is in place before the old one is destroyed at the end of this block.
            std::swap (s.icon, icon);
            s.iconType = s.type;
            changed = true;
        }
        const auto shape = filterShapeOf ? filterShapeOf (n) : -1;
        changed = changed || shape != s.filterShape;
        s.filterShape = shape;
        const auto branch = readBranch (n);
        changed = changed || branch != s.branch;
        s.branch = branch;
        // The live value wins over the stored parameter; with neither, the slot counts as on.
        const bool on = s.liveEnabled != nullptr ? s.liveEnabled->load() > 0.5f
                      : s.enabledValue == nullptr || s.enabledValue->load() > 0.5f;
        const bool gated = readGated (n);
        changed = changed || on != s.on || gated != s.gated;
        s.on = on;
        s.gated = gated;
    }
    // updateSplits has to stand first: after a true changed, the short circuit would skip it and
    // leave the split cache stale.
    if (updateSplits() || changed)
        repaint();
}

bool ChainView::advanceFrame (double t)
{
    // Capped, so a stalled display does not make the icons jump.
    auto dt = lastFrameTime == 0.0 ? 1.0 / 60.0 : std::max (0.0, std::min (t - lastFrameTime, 0.1));
    lastFrameTime = t;
    bool moved = false;
    // Visits all icons without stopping at the first that moved, and repaints just the tiles that
    // need it.
    for (auto& s : slots)
        if (s.icon != nullptr && s.icon->advance (static_cast<float> (dt)))
        {
            repaint (s.bounds.getIntersection (getLocalBounds()));
            moved = true;
        }
    return moved;
}

//==============================================================================
juce::Rectangle<int> ChainView::tileBounds (int n, int width, int height) noexcept
{
    // Nine tiles and eight gaps of 2. The division drops a remainder, which the last tile takes
    // up: at width 900 a tile is 98 wide, the ninth starts at 800 and gets 100.
    const auto tw = (width - 16) / 9;
    const auto x = n * (tw + 2);
    return { x, 0, n < pid::numSlots - 1 ? tw : width - x, height };
}

void ChainView::resized()
{
    for (int i = 0; i < pid::numSlots; ++i)
    {
        auto& s = slots[(size_t) i];
        s.bounds = tileBounds (i, getWidth(), getHeight());
        // The power button's hit area is 18 x 18, 2 from the tile's top and right edges. Painting
        // centres the light in it.
        s.power = { s.bounds.getRight() - 20, 2, 18, 18 };
    }
    repaint();
}

void ChainView::paint (juce::Graphics& g)
{
    for (int i = 0; i < pid::numSlots; ++i)
        paintCell (g, i);
    paintConnectors (g);
}

// Carries the branch stripes across the gaps between tiles of one split, so the geometry has to
// agree with paintCell: stripes 3 high, 1 apart. Three branches make a stack of 11, with tops 11,
// 7 and 3 above the bottom edge.
void ChainView::paintConnectors (juce::Graphics& g) const
{
    for (int i = 0; i + 1 < pid::numSlots; ++i)
    {
        const auto& s = slots[(size_t) i];
        const auto& next = slots[(size_t) i + 1];
        const auto m = s.splitBranches;
        if (m <= 0 || ! s.joinsNext)
            continue;
        const auto x = s.bounds.getRight();
        const auto w = next.bounds.getX() - x;
        for (int k = 1; k <= m; ++k)
        {
            // Full colour only where both neighbours sit on this branch. The other alpha, 0x47,
            // equals dimStripeAlpha, so a dim stripe keeps its strength across the gap.
            const bool both = s.branch == k && next.branch == k;
            g.setColour (both ? branchColour (k) : branchColour (k).withAlpha ((juce::uint8) 0x47));
            g.fillRect (x, s.bounds.getBottom() - (4 * m - 1) + 4 * (k - 1), w, 3);
        }
    }
}

// Paints from back to front: fill, selection glow, stripes, frame, header text, icon, power light
// and finally the drag marks, which therefore cover everything else.
void ChainView::paintCell (juce::Graphics& g, int i) const
{
    const auto& s = slots[(size_t) i];
    const auto tile = s.bounds.toFloat();
    const auto x = tile.getX(), y = tile.getY(), w = tile.getWidth(), h = tile.getHeight();
    const auto m = s.splitBranches;
    const auto stack = m > 0 ? 4 * m - 1 : 0;
    // The selection is shown only while the slot page is open.
    const bool sel = i == selected && page == slotPage;
    const auto c = s.type >= 1 && s.type <= pid::numEffectTypes ? EffectPicker::colourOf (s.type) : juce::Colour (accentBlue);

    g.setColour (juce::Colour (tileFill));
    g.fillRect (tile);
    if (sel)
    {
        g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 0x29), x, y, c.withAlpha ((juce::uint8) 0), x, y + h, false));
        g.fillRect (tile);
    }
    for (int k = 1; k <= m; ++k)
    {
        g.setColour (s.branch == k ? branchColour (k) : branchColour (k).withAlpha (dimStripeAlpha));
        g.fillRect (x, y + h - (float) stack + 4.0f * (float) (k - 1), w, 3.0f);
    }
    if (sel)
    {
        g.setColour (c.withAlpha ((juce::uint8) 0x73));
        if (m > 0)
        {
            // The frame stops where the stripes begin.
            const auto L = std::max (std::max (h - (float) stack, 0.0f) - 1.0f, 0.0f);
            // Top and sides only. With height 60 and two branches the stack is 7, so L is 52 and
            // the sides end at 53, where the stripes start.
            g.fillRect (x, y, w, 1.0f);
            g.fillRect (x, y + 1.0f, 1.0f, L);
            g.fillRect (x + w - 1.0f, y + 1.0f, 1.0f, L);
        }
        else
            g.drawRect (tile, 1.0f);
    }

    // Text, in a header that leaves the power button free.
    const juce::Rectangle<float> A (x + 7.0f, y + 4.0f, std::max (w - 14.0f, 0.0f), std::max (h - 8.0f, 0.0f));
    // Ends 21 from the tile's right edge, one short of the power button's box.
    const juce::Rectangle<float> R (A.getX(), A.getY(), A.getWidth() - std::min (A.getWidth(), 14.0f), std::min (A.getHeight(), 14.0f));
    const auto numberFont = baseFont (10.0f, false);
    const auto number = juce::String (i + 1);
    g.setColour (juce::Colour (dimText));
    g.setFont (numberFont);
    g.drawText (number, R, juce::Justification::centredLeft, true);
    // Limited to the header's width, so the name's rectangle cannot get a negative width in a
    // narrow tile.
    const auto off = std::min (R.getWidth(), numberFont.getStringWidthFloat (number) + 5.0f);
    const auto name = s.type >= 1 && s.type <= pid::numEffectTypes ? juce::String (pid::effectNames[(size_t) s.type - 1]) : juce::String ("Empty");
    g.setColour (juce::Colour (sel ? brightText : dimText));
    g.setFont (baseFont (11.0f, true));
    g.drawFittedText (name, juce::Rectangle<float> (R.getX() + off, R.getY(), R.getWidth() - off, R.getHeight()).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);

    if (s.type >= 1 && s.type <= pid::numEffectTypes)
    {
        // An inactive slot's icon is drawn at 40% of the colour's alpha, 102 for an opaque one.
        const auto V = s.on ? c : c.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (c.getAlpha() * 0.4f)));
        // Room kept free at the bottom: two stripes give 11, their stack of 7 plus 4. Without a
        // split the maximum below raises 4 to 7. A tile 60 high with two branches leaves 29 for
        // the icon, which then takes 28 by 43.4.
        const auto p = m > 0 ? 4.0f * (float) m + 3.0f : 4.0f;
        const juce::Rectangle<float> B (x + 8.0f, y + 20.0f, std::max (w - 16.0f, 0.0f),
                                        std::max (std::max (h - 20.0f, 0.0f) - std::max (p, 7.0f), 0.0f));
        const auto ih = std::min (28.0f, B.getHeight());
        const auto iw = std::min (1.55f * ih, B.getWidth());
        const auto area = juce::Rectangle<float> (iw, ih).withCentre (B.getCentre());
        // Restores the clip at the end of this block, so the power light and drag marks are not
        // cut by it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::Rectangle<float> (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f)).toNearestInt());
        if (s.icon != nullptr)
            s.icon->paint (g, area, V);
        else if (s.filterShape >= 0)
            drawFilterShapeIcon (g, (pid::EffectType) s.type, s.filterShape, area, V);
        else
            drawEffectIcon (g, (pid::EffectType) s.type, area, V);
    }

    const auto C = s.power.toFloat().getCentre();
    drawOnLight (g, { C.x - 4.0f, C.y - 4.0f, 8.0f, 8.0f }, s.on);
    // The light follows the live state, but this ring tests the stored parameter. It therefore
    // stays visible while the gate holds the slot off, and goes when the user switches the slot
    // off.
    if (s.gated && (s.enabledValue == nullptr || s.enabledValue->load() > 0.5f))
    {
        g.setColour (c);
        g.drawEllipse (C.x - 7.0f, C.y - 7.0f, 14.0f, 14.0f, 1.0f);
    }

    if (dragging && i == dragSlot)
    {
        g.setColour (juce::Colour (0x8c1a1b22));
        g.fillRect (tile);
        g.setColour (juce::Colour (0x995aa9ff));
        g.drawRect (juce::Rectangle<float> (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f)), 1.5f);
    }
    if (dragging && i == dropSlot)
    {
        g.setColour (juce::Colour (accentBlue));
        g.drawRect (tile, 2.5f);
    }
}

//==============================================================================
int ChainView::tileAt (juce::Point<int> p) const
{
    // A point in a gap between tiles belongs to no slot and gives -1.
    for (int i = 0; i < pid::numSlots; ++i)
        if (slots[(size_t) i].bounds.contains (p))
            return i;
    return -1;
}

// A popup click opens the gate menu on the power button and the effect picker elsewhere. A plain
// click toggles power or selects the tile. Only that last path sets dragSlot, so a drag or release
// after any other press does nothing further.
void ChainView::mouseDown (const juce::MouseEvent& e)
{
    const auto s = tileAt (e.getPosition());
    if (s < 0)
        return;
    const bool onPower = slots[(size_t) s].power.contains (e.getPosition());
    if (isPopupClick (e.mods))
    {
        if (onPower)
            showGateMenu (s);
        else if (onPickEffect)
            onPickEffect (s);
        return;
    }
    if (onPower)
    {
        // One gesture and its own undo step, without selecting the tile.
        const auto id = pid::slotEnabledID (s);
        // The edit dereferences both pointers; without a parameter or an undo manager the click
        // changes nothing.
        if (state.getParameter (id) != nullptr && state.undoManager != nullptr)
        {
            ParameterEdit edit (*state.undoManager, state.getParameter (id)->getName (64));
            edit.set (state, id, 1.0f - ParameterEdit::read (state, id, 1.0f));
        }
        repaint();
        return;
    }
    setSelectedSlot (s);
    setPage (slotPage);
    dragSlot = s;
}

void ChainView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragSlot < 0)
        return;
    if (! dragging)
    {
        const auto moved = e.position - e.mouseDownPosition;
        // Until the pointer has travelled this far the press still counts as a click, so a slight
        // tremble starts no swap.
        if (juce::roundToInt (std::hypot (moved.x, moved.y)) < dragThreshold)
            return;
        dragging = true;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        repaint();
    }
    // The source tile is left out, so going back over it or into a gap clears the drop target.
    int over = -1;
    for (int i = 0; i < pid::numSlots && over < 0; ++i)
        if (i != dragSlot && slots[(size_t) i].bounds.contains (e.getPosition()))
            over = i;
    if (over != dropSlot)
    {
        dropSlot = over;
        repaint();
    }
}

void ChainView::mouseUp (const juce::MouseEvent&)
{
    // The drag state is copied and cleared before any callback runs, and also when a long press
    // has already handled the touch and the release is ignored.
    const auto from = dragSlot, to = dropSlot;
    const bool dragged = dragging;
    dragging = false;
    dragSlot = dropSlot = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
    if (touch::longPressFired || from < 0)
        return;
    // A drag released off any other tile does nothing. A click opens the picker only on an empty
    // slot; on a filled one the selection made in mouseDown is all.
    if (dragged)
    {
        if (to >= 0 && to != from && onSwap)
            onSwap (from, to);
    }
    else if (slots[(size_t) from].type == 0 && onPickEffect)
        onPickEffect (from);
}

void ChainView::longPressed (const juce::MouseEvent& e)
{
    // Takes the same path as a press, so the event's modifiers decide whether it acts as a popup
    // click.
    mouseDown (e);
}

juce::String ChainView::getTooltip()
{
    return tooltipAt (pointer::in (*this).roundToInt());
}

juce::String ChainView::tooltipAt (juce::Point<int> p) const
{
    return tileAt (p) >= 0 ? "Choose an effect by clicking an empty slot or right-clicking a slot; drag slots to swap" : juce::String();
}

//==============================================================================
juce::PopupMenu ChainView::gateMenuFor (int slot) const
{
    // The tick shows the mute state in the selected scene, whereas readGated looks at the playing
    // one. The item numbers 1 and 2 are the results gateMenuChosen tests for.
    const auto row = gateRowOf (slot);
    const auto& sequencer = engine.sequencer();
    const auto& rows = sequencer.ownedScene (juce::jlimit (0, Sequencer::numScenes - 1, (int) sequencer.selectedScene.load())).rows;
    const bool muted = row >= 0 && (size_t) row < rows.size() && rows[(size_t) row].muted;
    juce::PopupMenu menu;
    menu.addItem (1, "Show gate row");
    menu.addItem (2, "Mute gate row", true, muted);
    return menu;
}

void ChainView::showGateMenu (int slot)
{
    // A slot without a gate row has nothing to show or mute, so the picker opens instead.
    if (gateRowOf (slot) < 0)
    {
        if (onPickEffect)
            onPickEffect (slot);
        return;
    }
    const auto area = localAreaToGlobal (slots[(size_t) slot].power);
    // Turns null if the view is deleted while the menu is open, and the choice is then dropped.
    juce::Component::SafePointer<ChainView> view (this);
    showContextMenu (gateMenuFor (slot), *this, area, [view, slot] (int result) {
        if (view != nullptr)
            view->gateMenuChosen (slot, result);
    });
}

void ChainView::gateMenuChosen (int slot, int result)
{
    // Looked up again because the rows may have changed since the menu opened. A result of 0 means
    // it was dismissed.
    const auto row = gateRowOf (slot);
    if (row < 0 || result == 0)
        return;
    if (result == 2)
    {
        auto& sequencer = engine.sequencer();
        const auto& rows = sequencer.ownedScene (juce::jlimit (0, Sequencer::numScenes - 1, (int) sequencer.selectedScene.load())).rows;
        const bool muted = (size_t) row >= rows.size() || rows[(size_t) row].muted;
        sequencer.setMuted (row, ! muted);
    }
    else if (result == 1 && onShowGateRow)
        onShowGateRow (slot);
    repaint();
}
} // namespace tolvar::ui
