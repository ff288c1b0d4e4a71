/*
 * Runs the bar that holds undo and redo, the bypass switch, a row of up to four settings snapshots
 * and a line of hint text. Mouse positions pass through hit, which turns them into a slot index or
 * a named target, and click, the tooltip and the hover state all work from that result. The
 * snapshots live in the processor, so the bar reads them afresh on each use and keeps only the
 * hover target and a parameter fingerprint. A timer ticks every 100 ms to notice edits to a fresh
 * copy, update the undo buttons and refresh the hint.
 */
#include "ui/HintBar.h"

#include "PluginProcessor.h"
#include "ui/Fonts.h"
#include "ui/MenuHints.h"
#include "ui/OnScreen.h"
#include "ui/PointerPosition.h"
#include "ui/Touch.h"

namespace tolvar::ui
{
HintBar::HintBar (TolvarAudioProcessor& owner) : processor (owner)
{
    for (auto* b : { &undo, &redo })
    {
        // GlyphButton draws its framed look only when the flat flag and this property are both
        // set.
        b->flat = true;
        b->getProperties().set ("master", true);
        addAndMakeVisible (b);
    }
    undo.onClick = [this] { processor.undoManager.undo(); };
    redo.onClick = [this] { processor.undoManager.redo(); };

    bypass.getProperties().set ("master", true);
    bypass.getProperties().set ("corner", 2.0);
    bypass.setClickingTogglesState (true);
    bypass.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff8e8e94));
    bypass.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdadadc));
    bypass.setTooltip ("Bypass all processing, to compare with the dry signal");
    addAndMakeVisible (bypass);
    // Without a "bypass" parameter the button still shows but is bound to nothing.
    if (processor.parameters.getParameter ("bypass") != nullptr)
        bypassAttachment = std::make_unique<SwitchAttachment> (processor.parameters, "bypass", bypass);

    addAndMakeVisible (hintText);
    // Taken before the timer starts, so the first tick compares against the settings as they are
    // now.
    shownFingerprint = processor.parameterFingerprint();
    startTimer (100);
}

HintBar::~HintBar()
{
    // Stopped first, so no tick can touch the hint or the buttons while the bar is being taken
    // down.
    stopTimer();
    touched = nullptr;
    pointer::forget();
}

void HintBar::parentHierarchyChanged()
{
    pointerEvents.follow (*this);
}

void HintBar::resized()
{
    // Items are cut off the left and right ends in turn, so the order of these calls is the
    // layout. The fixed parts take 77 pixels on the left and 189 on the right: a 600 pixel bar
    // leaves 334, of which the text gets 324.
    const auto h = getHeight(), y = (h - 16) / 2;
    auto area = getLocalBounds();
    area.removeFromLeft (9);
    undo.setBounds (area.removeFromLeft (26).withSizeKeepingCentre (26, 16).withY (y));
    area.removeFromLeft (4);
    redo.setBounds (area.removeFromLeft (26).withSizeKeepingCentre (26, 16).withY (y));
    area.removeFromLeft (12);
    area.removeFromRight (21);
    bypass.setBounds (area.removeFromRight (62).withSizeKeepingCentre (62, 16).withY (y));
    area.removeFromRight (10);
    // 96 pixels hold four slots at a pitch of 24, a 20 pixel box and a 4 pixel gap. The same pitch
    // is written out in hit and paint.
    snapshotArea = area.removeFromRight (96).withY (0).withHeight (h);
    const auto left = area.getWidth();
    textArea = { area.getX(), 0, left < 11 ? 0 : left - 10, h };
    hintText.setBounds (textArea);
}

//==============================================================================
bool HintBar::hasPendingCopy() const
{
    // An item with copyOf at 0 or above is a copy that has not been edited yet. While one exists
    // no further snapshot can be added.
    for (const auto& item : processor.snapshots.items)
        if (item.copyOf >= 0)
            return true;
    return false;
}

juce::String HintBar::letterOf (int slot) const
{
    const auto& item = processor.snapshots.items[(size_t) slot];
    // An unedited copy shows its source's letter: slot 2 copied from slot 0 reads "A" until the
    // first edit, then "C".
    return juce::String::charToString ((juce::juce_wchar) ('A' + (item.copyOf >= 0 ? item.copyOf : slot)));
}

int HintBar::hit (juce::Point<int> p) const
{
    const auto& bank = processor.snapshots;
    const auto n = (int) bank.items.size(), c = bank.current;
    const auto ax = snapshotArea.getX(), yc = snapshotArea.getY() + snapshotArea.getHeight() / 2;
    // The badge overlaps the corner of the current box, so it is tested before the slots. It
    // counts only while that slot is hovered, which is when paint shows it, and its area reaches
    // one pixel beyond the drawn circle.
    if (n >= 2 && hovered == c && p.x >= ax + 24 * c - 5 && p.x < ax + 24 * c + 7 && p.y >= yc - 12 && p.y < yc)
        return deleteBadge;
    const bool inRow = p.y >= yc - 8 && p.y < yc + 8;
    if (n >= 1 && inRow)
        for (int i = 0; i < n; ++i)
            if (p.x >= ax + 24 * i && p.x < ax + 24 * i + 20)
                return i;
    // The add box sits at index n, just after the last snapshot, and is offered only with three or
    // fewer snapshots and no unedited copy.
    if (n > 3 || hasPendingCopy())
        return noTarget;
    return inRow && p.x >= ax + 24 * n && p.x < ax + 24 * n + 20 ? addSlot : noTarget;
}

// Stores the live settings in the current slot, so edits survive a switch. With no valid current
// slot it does nothing.
void HintBar::saveIntoCurrent()
{
    auto& bank = processor.snapshots;
    if (bank.current >= 0 && bank.current < (int) bank.items.size())
        bank.items[(size_t) bank.current].state = processor.getFullState();
}

// Applies a snapshot but keeps the bypass setting from before, so comparing snapshots does not
// switch it. An invalid tree leaves the settings alone and only refreshes the fingerprint and the
// picture.
void HintBar::load (const juce::ValueTree& state)
{
    auto* bypassParameter = processor.parameters.getParameter ("bypass");
    const auto bypassBefore = bypassParameter != nullptr ? bypassParameter->getValue() : 0.0f;
    if (state.isValid())
        processor.setFullState (state);
    if (bypassParameter != nullptr && bypassParameter->getValue() != bypassBefore)
    {
        bypassParameter->setValue (bypassBefore);
        // setValue alone does not tell the listeners, which would be left with the loaded value.
        bypassParameter->sendValueChangedMessageToListeners (bypassBefore);
    }
    // Taken after the load, so the timer does not mistake the switch for an edit and end a copy's
    // pending state.
    shownFingerprint = processor.parameterFingerprint();
    repaint();
}

void HintBar::click (int t)
{
    auto& bank = processor.snapshots;
    auto& items = bank.items;
    const auto n = (int) items.size();
    // Slot indices are tested first, so the named targets must be negative to reach their own
    // branches.
    if (t >= 0)
    {
        if (t == bank.current || t >= n)
            return load ({});
        // The save must come before current changes, or the live settings would land in the slot
        // being opened.
        saveIntoCurrent();
        bank.current = t;
        load (items[(size_t) t].state);
    }
    else if (t == addSlot)
    {
        if (n <= 3 && ! hasPendingCopy())
        {
            saveIntoCurrent();
            // The current slot was saved just above, so its state equals the live settings.
            const auto state = bank.current >= 0 && bank.current < n ? items[(size_t) bank.current].state : processor.getFullState();
            // copyOf records the source slot. With slot 1 current out of two, the new item is slot
            // 2 with copyOf 1. If no slot was current, a negative index means it is not a pending
            // copy.
            items.push_back ({ state, bank.current });
            bank.current = (int) items.size() - 1;
        }
        shownFingerprint = processor.parameterFingerprint();
        // The pointer is already over the new box, so it counts as hovered without waiting for a
        // move.
        hovered = bank.current;
        repaint();
    }
    else if (t == deleteBadge)
    {
        const auto c = bank.current;
        // The last remaining snapshot cannot be deleted.
        if (n < 2 || c < 0 || c >= n)
            return load ({});
        items.erase (items.begin() + c);
        // copyOf holds indices, so erasing a slot must renumber them. Copies of the erased slot
        // stand on their own, and sources after it move down by one: with slot 0 gone, 2 becomes
        // 1.
        for (auto& item : items)
            if (item.copyOf == c)
                item.copyOf = -1;
            else if (item.copyOf > c)
                --item.copyOf;
        // n is still the count before the erase, so n - 2 is the new last index. Of three slots,
        // deleting 1 selects the one that followed it, now at 1; deleting 2 selects 1.
        bank.current = juce::jlimit (0, n - 2, c < n - 1 ? c : c - 1);
        load (items[(size_t) bank.current].state);
        // Hides the badge until the mouse moves, so a second click on the same spot cannot delete
        // the next snapshot.
        hovered = noTarget;
    }
}

void HintBar::mouseDown (const juce::MouseEvent& e)
{
    click (hit (e.getPosition()));
}

void HintBar::mouseMove (const juce::MouseEvent& e)
{
    auto t = hit (e.getPosition());
    // Moving onto the badge keeps its slot hovered; otherwise the badge would vanish as the
    // pointer reached it.
    if (t == deleteBadge)
        t = processor.snapshots.current;
    if (t != hovered)
    {
        hovered = t;
        repaint();
    }
}

void HintBar::mouseExit (const juce::MouseEvent&)
{
    if (hovered != noTarget)
    {
        hovered = noTarget;
        repaint();
    }
}

juce::String HintBar::tooltipAt (juce::Point<int> p) const
{
    const auto t = hit (p);
    // The named targets are answered first, because letterOf needs a real slot index.
    if (t == deleteBadge)
        return "Delete this snapshot";
    if (t == addSlot)
        return "Save the current settings as a new snapshot";
    if (t == noTarget)
        return {};
    if (t != processor.snapshots.current)
        return "Switch to snapshot " + letterOf (t);
    return "Current snapshot. Edit settings, make new snapshots, then switch between them to compare.";
}

juce::String HintBar::getTooltip()
{
    return tooltipAt (pointer::in (*this).roundToInt());
}

//==============================================================================
void HintBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1f1f22));
    g.setFont (baseFont (12.5f, true));
    const auto& bank = processor.snapshots;
    const auto n = (int) bank.items.size(), c = bank.current;
    const auto ax = (float) snapshotArea.getX();
    const auto yc = snapshotArea.getY() + snapshotArea.getHeight() / 2;
    const bool pending = hasPendingCopy();
    for (int i = 0; i < 4; ++i)
    {
        // With its one pixel outline the box covers 20 by 16 pixels, the same area that hit tests.
        const juce::Rectangle<float> box (ax + 24.0f * (float) i + 0.5f, (float) (yc - 8) + 0.5f, 19.0f, 15.0f);
        if (i < n)
        {
            if (i == c)
            {
                g.setColour (juce::Colour (0xffdadadc));
                g.fillRoundedRectangle (box, 2.0f);
                g.drawRoundedRectangle (box, 2.0f, 1.0f);
            }
            else
            {
                g.setColour (juce::Colour (i == hovered ? 0xffdadadc : 0xff55555b));
                g.drawRoundedRectangle (box, 2.0f, 1.0f);
            }
            g.setColour (juce::Colour (i == c ? 0xff1f1f22 : i == hovered ? 0xffdadadc : 0xff8e8e94));
            g.drawText (letterOf (i), box, juce::Justification::centred);
        }
        else if (i == n && ! pending)
        {
            const bool lit = hovered == addSlot;
            g.setColour (juce::Colour (lit ? 0xffdadadc : 0xff55555b));
            g.drawRoundedRectangle (box, 2.0f, 1.0f);
            g.setColour (juce::Colour (lit ? 0xffdadadc : 0xff8e8e94));
            const auto px = box.getX() + 9.5f, py = box.getY() + 7.5f;
            g.fillRect (px - 4.5f, py - 0.6f, 9.0f, 1.2f);
            g.fillRect (px - 0.6f, py - 4.5f, 1.2f, 9.0f);
        }
        else
        {
            g.setColour (juce::Colour (0x9955555b));
            g.drawRoundedRectangle (box, 2.0f, 1.0f);
        }
    }
    // Must match the badge condition in hit, so that a visible badge can be clicked and a hidden
    // one cannot.
    if (n >= 2 && hovered == c)
    {
        const auto bx = ax + 24.0f * (float) c - 4.0f, by = (float) (yc - 11);
        g.setColour (juce::Colour (0xff6a6a70));
        g.fillEllipse (bx, by, 10.0f, 10.0f);
        g.setColour (juce::Colour (0xffdadadc));
        g.drawLine (bx + 3.0f, by + 3.0f, bx + 7.0f, by + 7.0f, 1.2f);
        g.drawLine (bx + 3.0f, by + 7.0f, bx + 7.0f, by + 3.0f, 1.2f);
    }
}

//==============================================================================
void HintBar::timerCallback()
{
    auto& bank = processor.snapshots;
    if (bank.current >= 0 && bank.current < (int) bank.items.size() && bank.items[(size_t) bank.current].copyOf >= 0)
    {
        const auto fingerprint = processor.parameterFingerprint();
        if (fingerprint != shownFingerprint)
        {
            // The first edit makes the copy a snapshot of its own: it takes its own letter, and
            // the add box comes back if there is room.
            bank.items[(size_t) bank.current].copyOf = -1;
            shownFingerprint = fingerprint;
            repaint();
        }
    }

    auto& history = processor.undoManager;
    undo.setEnabled (history.canUndo());
    redo.setEnabled (history.canRedo());
    undo.setTooltip (history.canUndo() ? "Undo " + history.getUndoDescription() : juce::String ("Nothing to undo"));
    redo.setTooltip (history.canRedo() ? "Redo " + history.getRedoDescription() : juce::String ("Nothing to redo"));
    // Comes after the tooltips above, so a hint taken from undo or redo is up to date.
    refreshHint();
}

void HintBar::rememberTouch (const juce::MouseEvent& event)
{
    // Events from other top-level windows are ignored.
    if (event.eventComponent == nullptr || event.eventComponent->getTopLevelComponent() != getTopLevelComponent())
        return;
    pointer::remember (event.eventComponent->localPointToGlobal (event.position));
    touchMode = touch::isTouch (event);
    // After a touch the hint follows the component touched; after a mouse event it is cleared, and
    // refreshHint asks the mouse source instead.
    touched = touchMode ? event.eventComponent : nullptr;
    refreshHint();
}

void HintBar::refreshHint()
{
    // A menu's hint comes first, then the nearest tooltip up the component tree, then undo and
    // redo by position. If none has text, the line is cleared.
    auto hint = menuHints::currentHint (*this);
    auto* top = getTopLevelComponent();
    auto* start = touchMode ? touched.getComponent() : juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

    if (hint.isEmpty())
    {
        for (auto* c = start; c != nullptr; c = c == top ? nullptr : c->getParentComponent())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            {
                auto tip = client->getTooltip();
                if (tip.isNotEmpty())
                {
                    hint = tip;
                    break;
                }
                // A button with no tooltip ends the search, so its parent's text is not shown as
                // if it described the button.
                if (dynamic_cast<juce::Button*> (c) != nullptr)
                    break;
            }
    }

    if (hint.isEmpty() && ! touchMode && start != nullptr)
    {
        // Tests the button bounds directly against the pointer's screen position, for when the
        // walk up the tree found no text.
        const auto at = pointer::screenPosition().roundToInt();
        if (undo.getScreenBounds().contains (at) && isOnScreen (undo))
            hint = undo.getTooltip();
        else if (redo.getScreenBounds().contains (at) && isOnScreen (redo))
            hint = redo.getTooltip();
    }
    hintText.setText (hint);
}
} // namespace tolvar::ui
