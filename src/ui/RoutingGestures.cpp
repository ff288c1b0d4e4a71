/*
 * Turns pointer input on the routing view into edits of splits, branches and branch levels, and
 * supplies its menus and tooltips. The handlers ask targetAt what lies under the pointer and act
 * on its kind. A press starts a level drag (levelSpan set) or a slot drag (dragSlot set), or edits
 * the layout at once; mouseDrag and mouseUp follow whichever field is set. A Target's index is a
 * span for level, splitOpening and splitClosing, but a slot for slot, line and joinPoint, so the
 * latter must go through spanOf before it is used on spans.
 */
#include "ui/PointerPosition.h"
#include "ui/RoutingView.h"

#include "ModulationEngine.h"
#include "ui/ActionCursor.h"
#include "ui/ChainView.h"
#include "ui/CrossoverPanel.h"
#include "ui/MenuHints.h"
#include "ui/MenuShow.h"
#include "ui/ModulationMenu.h"
#include "ui/ParameterEdit.h"
#include "ui/PopupClick.h"
#include "ui/ScalingHost.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
constexpr float minLevel = -60.0f, maxLevel = 12.0f;

using Target = RoutingView::Target;

// splitClosing falls to the default cursor because a plain click there does nothing; only the
// popup menu responds.
juce::MouseCursor cursorFor (int kind)
{
    switch (kind)
    {
        case Target::slot: return juce::MouseCursor::DraggingHandCursor;
        case Target::line: return splitCursor();
        case Target::joinPoint:
        case Target::splitOpening: return joinCursor();
        case Target::level: return juce::MouseCursor::UpDownResizeCursor;
        default: return {};
    }
}

// Halves to even, as the drag thresholds count whole units.
int wholeUnits (float v)
{
    return (int) std::nearbyint (v);
}
} // namespace

void RoutingView::setHover (Target t)
{
    if (t == hover)
        return;
    hover = t;
    setMouseCursor (cursorFor (t.kind));
    repaint();
}

void RoutingView::mouseMove (const juce::MouseEvent& e)
{
    setHover (targetAt (e.position));
}

void RoutingView::mouseExit (const juce::MouseEvent&)
{
    if (dragging || hover == Target {})
        return;
    hover = {};
    setMouseCursor ({});
    repaint();
}

// Gives the parameter ID of a branch's level, or an empty string when the target is not a level,
// the span or branch is out of range, or the parameter does not exist. Callers test for empty
// before they use the parameter. The ID is built from the split's first slot and a zero-based
// branch: for a split starting at slot index 2, branch 3 asks for splitLevelID (2, 2).
juce::String RoutingView::levelIdOf (Target t) const
{
    if (t.kind != Target::level || t.index < 0 || t.branch < 1 || t.index >= (int) spans.size()
        || t.branch > spans[(size_t) t.index].branches)
        return {};
    const auto id = pid::splitLevelID (spans[(size_t) t.index].first, t.branch - 1);
    return state.getParameter (id) != nullptr ? id : juce::String();
}

void RoutingView::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void RoutingView::mouseDown (const juce::MouseEvent& e)
{
    const auto t = targetAt (e.position);
    // Popup clicks on a slot, a plain line or empty space open nothing, and no popup click starts
    // a drag. A branch of -1 leaves the level section out of the menu.
    if (isPopupClick (e.mods))
    {
        if (t.kind == Target::splitOpening || t.kind == Target::splitClosing)
            showSplitMenu (t.index, -1);
        else if (t.kind == Target::joinPoint)
            showSplitMenu (spanOf[(size_t) t.index], -1);
        else if (t.kind == Target::level)
            showSplitMenu (t.index, t.branch);
        return;
    }
    switch (t.kind)
    {
        case Target::slot:
            dragSlot = t.index;
            // The lane starts as the slot's own, so a release without a move to another lane
            // changes nothing. Slots on the main line count as lane 1.
            dropLane = spanOf[(size_t) t.index] < 0 ? 1 : slots[(size_t) t.index].branch;
            dropSlot = -1;
            dragPoint = { nodeX (t.index), e.position.y };
            readState();
            repaint();
            return;
        case Target::line: splitAfter (t.index); break;
        case Target::joinPoint: joinAfter (t.index); break;
        case Target::splitOpening: unsplit (t.index); break;
        case Target::level:
        {
            const auto id = levelIdOf (t);
            if (id.isEmpty())
                return;
            auto* p = state.getParameter (id);
            levelSpan = t.index;
            levelBranch = t.branch;
            levelStartDb = p->convertFrom0to1 (p->getValue());
            // The tree records the drag only at its next flush; its stored value must be the
            // parameter's now, so the step undoes to where the drag began.
            if (auto stored = state.state.getChildWithProperty ("id", id); stored.isValid())
                stored.setProperty ("value", levelStartDb, nullptr);
            if (undo != nullptr)
                undo->beginNewTransaction ("Branch level");
            // Opens the host gesture that mouseUp closes; levelSpan, set above, is what leads
            // mouseUp there.
            p->beginChangeGesture();
            repaint();
            return;
        }
        default: return;
    }
    // The layout changed under the pointer: cursor and highlight follow it.
    hover = {};
    setHover (targetAt (e.position));
}

void RoutingView::setLevelFromDrag (const juce::String& id, float db)
{
    auto* p = state.getParameter (id);
    // Reads back from the parameter instead of storing db, so the tree gets the value the
    // parameter really took after any snapping to its range.
    p->setValueNotifyingHost (p->convertTo0to1 (db));
    // Into the open "Branch level" step now, not at the tree's next flush when another may be open.
    state.getParameterAsValue (id).setValue (p->convertFrom0to1 (p->getValue()));
}

void RoutingView::mouseDrag (const juce::MouseEvent& e)
{
    if (levelSpan >= 0)
    {
        // The ID is looked up again on each move, so the drag stops having an effect if the split
        // or branch is gone.
        const auto id = levelIdOf ({ Target::level, levelSpan, levelBranch });
        if (id.isEmpty())
            return;
        const auto dy = wholeUnits (e.position.y - e.mouseDownPosition.y);
        const auto step = e.mods.isShiftDown() ? 0.05f : 0.25f;
        // Up is negative y, so moving up raises the level. From -3 dB, 40 units up give -3 + 40 *
        // 0.25 = 7 dB, or -1 dB with Shift held; the result stays within -60 to 12.
        setLevelFromDrag (id, juce::jlimit (minLevel, maxLevel, levelStartDb - (float) dy * step));
        repaint();
        return;
    }
    if (dragSlot < 0)
        return;
    if (! dragging)
    {
        if (wholeUnits (e.position.getDistanceFrom (e.mouseDownPosition)) < 4)
            return;
        dragging = true;
    }
    dragPoint = { e.position.x < 12.0f ? 12.0f : std::min ((float) getWidth() - 12.0f, e.position.x),
                  e.position.y < 44.0f ? 44.0f : std::min ((float) getHeight() - 12.0f, e.position.y) };

    // Where two nodes are both within 20 units the later slot wins. The dragged slot is skipped,
    // so it cannot be swapped with itself.
    dropSlot = -1;
    for (int i = 0; i < pid::numSlots; ++i)
        if (i != dragSlot && e.position.getDistanceFrom (nodeCentre (i)) <= 20.0f)
            dropSlot = i;

    const bool onMain = spanOf[(size_t) dragSlot] < 0;
    auto lane = onMain ? 1 : slots[(size_t) dragSlot].branch;
    // Lanes are considered only away from other nodes and within 0.4 of a pitch sideways of the
    // slot's own node. With a pitch of 90 that is 36 units; further out the lane falls back to the
    // slot's own and a release does nothing.
    if (dropSlot == -1 && std::abs (e.position.x - nodeX (dragSlot)) <= 0.4f * pitch())
    {
        const auto y = e.position.y;
        // From the main line the only choice is to stay or go to lane 2, and it changes halfway
        // between the two.
        if (onMain)
            lane = y > (laneY (1) + laneY (2)) / 2.0f ? 2 : 1;
        else
        {
            lane = std::abs (y - laneY (2)) < std::abs (y - laneY (1)) ? 2 : 1;
            if (std::abs (y - laneY (3)) < std::abs (y - laneY (lane)))
                lane = 3;
        }
    }
    dropLane = lane;
    repaint();
}

void RoutingView::mouseUp (const juce::MouseEvent& e)
{
    if (levelSpan >= 0)
    {
        const auto id = levelIdOf ({ Target::level, levelSpan, levelBranch });
        if (id.isNotEmpty())
            state.getParameter (id)->endChangeGesture();
        levelSpan = levelBranch = -1;
        repaint();
        return;
    }
    if (dragging && dragSlot >= 0)
    {
        // A slot under the pointer takes precedence over a lane change. onSwap may be unset, in
        // which case the drop does nothing.
        if (dropSlot >= 0 && onSwap)
        {
            if (undo != nullptr)
                undo->beginNewTransaction ("Swap slots");
            onSwap (dragSlot, dropSlot);
            // An unnamed transaction closes the swap step, so later edits are not undone together
            // with it.
            if (undo != nullptr)
                undo->beginNewTransaction();
        }
        else if (dropSlot < 0 && spanOf[(size_t) dragSlot] < 0)
        {
            if (dropLane == 2)
                branchOff (dragSlot);
        }
        else if (dropSlot < 0 && dropLane != slots[(size_t) dragSlot].branch)
            moveToLane (dragSlot, dropLane);
    }
    dragging = false;
    dragSlot = dropLane = dropSlot = -1;
    hover = {};
    setHover (targetAt (e.position));
    repaint();
}

void RoutingView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto t = targetAt (e.position);
    if (t.kind == Target::slot)
    {
        if (onOpen)
            onOpen (t.index);
        return;
    }
    const auto id = levelIdOf (t);
    if (id.isNotEmpty())
        commit ("Branch level", { { id, 0.0f } });
}

void RoutingView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto id = levelIdOf (targetAt (e.position));
    if (id.isEmpty() || levelSpan >= 0)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    auto d = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        d = -d;
    const auto now = ParameterEdit::read (state, id, 0.0f);
    // One full unit of wheel travel is 6 dB: from -58 dB a delta of -0.5 asks for -61 and is held
    // at -60.
    commit ("Branch level", { { id, juce::jlimit (minLevel, maxLevel, now + 6.0f * d) } });
}

//==============================================================================
juce::PopupMenu RoutingView::splitMenu (int s, int branch) const
{
    // The item IDs are shared with the hints in showSplitMenu and the dispatch in splitMenuChosen,
    // so a change has to be made in all three. Here s is a span index, and one out of range gives
    // an empty menu.
    juce::PopupMenu menu;
    if (s < 0 || s >= (int) spans.size())
        return menu;
    const auto& sp = spans[(size_t) s];
    const auto mode = modes[(size_t) s];
    menu.addSectionHeader ("Split at slot " + juce::String (sp.first + 1));
    for (int m = 0; m < 4; ++m)
        menu.addItem (1000 + m, modeNames[(size_t) m], true, m == mode);
    menu.addItem (1100, "Crossovers...", mode == 1);
    const auto levelId = levelIdOf ({ Target::level, s, branch });
    if (levelId.isNotEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("Branch " + juce::String (branch) + " Level");
        addModulationItems (menu, engine, levelId, false);
    }
    menu.addSeparator();
    menu.addItem (1200, "Join the branches");
    return menu;
}

void RoutingView::showSplitMenu (int s, int branch)
{
    if (s < 0 || s >= (int) spans.size())
        return;
    static const std::pair<int, const char*> hints[] = {
        { 1000, "Copy: parallel. Every branch gets the whole stereo sound and the merge averages them; a branch without effects is the dry sound" },
        { 1001, "Frequency: the branches get bands (lows and highs, or lows, mids and highs) split at the crossovers, and add back up flat" },
        { 1002, "Mid/Side: the first branch gets the mid, the second the side; they add back up to the input" },
        { 1003, "Left/Right: the first branch gets the left channel, the second the right" },
        { 1100, "Crossovers: where a Frequency split divides its bands" },
        { 1200, "Join the branches: put this split's slots back on the main line" },
    };
    for (const auto& [id, hint] : hints)
        menuHints::set (*this, id, hint);

    const auto& sp = spans[(size_t) s];
    const auto levelId = levelIdOf ({ Target::level, s, branch });
    // The menu hangs from the level knob, whose hit area runs from 12 to 34 right of the node,
    // hence the centre at 23; without a level it hangs from the split's merge point.
    const auto centre = levelId.isNotEmpty() ? juce::Point<float> (nodeX (sp.last) + 23.0f, laneY (branch))
                                             : juce::Point<float> (mergeX (sp), mainY);
    const auto size = levelId.isNotEmpty() ? 18.0f : 12.0f;
    const auto area = localAreaToGlobal (juce::Rectangle<float> (size, size).withCentre (centre)).toNearestInt();
    // The menu answers later, when the view may be deleted or the spans rebuilt. The callback
    // therefore holds a SafePointer and the split's first slot, not its span index.
    juce::Component::SafePointer<RoutingView> view (this);
    const auto first = sp.first;
    showContextMenu (splitMenu (s, branch), *this, area, [view, first, levelId] (int result) {
        if (view != nullptr)
            view->splitMenuChosen (first, levelId, result);
    });
}

// Here s is the split's first slot, unlike in splitMenu and showSplitMenu. setSplitMode and
// CrossoverPanel take that slot, while unsplit takes the span index i.
void RoutingView::splitMenuChosen (int s, const juce::String& levelId, int result)
{
    // The split may have gone or moved while the menu was open.
    const auto i = s >= 0 && s < pid::numSlots ? spanOf[(size_t) s] : -1;
    if (i < 0 || spans[(size_t) i].first != s)
        return;
    // The split's own IDs are tested first and the rest goes to handleModulationItem, so
    // modulation items must not use these numbers.
    if (result >= 1000 && result <= 1003)
        setSplitMode (s, result - 1000);
    else if (result == 1200)
        unsplit (i);
    else if (result == 1100)
    {
        auto& host = scalingHost (*this);
        const auto centre = juce::Point<float> (mergeX (spans[(size_t) i]), mainY);
        const auto area = host.getLocalArea (this, juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre)).toNearestInt();
        juce::CallOutBox::launchAsynchronously (
            std::make_unique<CrossoverPanel> (state, engine, s, spans[(size_t) i].branches), area, &host);
    }
    else if (levelId.isNotEmpty())
        handleModulationItem (result, engine, levelId);
}

//==============================================================================
juce::String RoutingView::getTooltip()
{
    // The target is worked out at the moment of the call, not taken from hover.
    const auto p = pointer::in (*this);
    return tooltipFor (targetAt (p.roundToInt().toFloat()));
}

juce::String RoutingView::tooltipFor (Target t) const
{
    switch (t.kind)
    {
        case Target::slot:
        {
            const auto type = slots[(size_t) t.index].type;
            // Type 0 is an empty slot, so effectNames starts at type 1: type 3 reads element 2.
            const juce::String name = type == 0 ? juce::String ("empty") : juce::String (pid::effectNames[(size_t) type - 1]);
            const juce::String tail = spanOf[(size_t) t.index] < 0 ? " Drag down to split, or onto a slot to swap."
                                                                   : " Drag between branches or onto a slot to swap.";
            return "Slot " + juce::String (t.index + 1) + ": " + name + "." + tail + " Double-click to open.";
        }
        case Target::line: return "Split here: existing slots stay on top; drag slots onto the new dry branch to process it";
        case Target::joinPoint: return "Click to join the branches here. The slots after this point go back on the main line.";
        case Target::splitOpening: return "Click to join the branches back into one line.";
        case Target::splitClosing: return "Right-click for the split's mode and crossovers.";
        case Target::level:
        {
            const auto id = levelIdOf (t);
            if (id.isEmpty())
                return {};
            const auto& sp = spans[(size_t) t.index];
            const auto mode = modes[(size_t) t.index];
            const auto b = t.branch;
            juce::String share;
            switch (mode)
            {
                case 1: share = b == 1 ? "the lows" : b == sp.branches ? "the highs" : "the mids"; break;
                // Modes 2 and 3 feed two branches, so a third one is described as getting nothing.
                case 2: share = b == 1 ? "the mid" : b == 2 ? "the side" : "nothing (Mid/Side uses two branches)"; break;
                case 3: share = b == 1 ? "the left" : b == 2 ? "the right" : "nothing (Left/Right uses two branches)"; break;
                default:
                    share = occupied (sp, b) ? "the whole sound, in parallel with the others" : "the whole sound and leaves it dry";
                    break;
            }
            // Clamped so that an out-of-range mode cannot index past the names.
            const juce::String modeText = mode == 0 ? juce::String ("Parallel (Copy)") : juce::String (modeNames[(size_t) juce::jlimit (0, 3, mode)]);
            return modeText + " split: branch " + juce::String (b) + " gets " + share + ". Level "
                 + state.getParameter (id)->getCurrentValueAsText()
                 + " dB. Drag/scroll level; double-click resets; right-click for mode/modulation.";
        }
        default: return {};
    }
}
} // namespace tolvar::ui
