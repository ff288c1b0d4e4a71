#include "support/EditorRig.h"
#include "ui/Clock.h"
#include "ui/MenuHints.h"
#include "ui/SettingsPanel.h"
#include "ui/Touch.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::EditorRig;
using test::MouseDriver;
using test::OnDesktop;

// The editor in a real window, with the mouse driven through it.
struct HintBarFixture : ::testing::Test
{
    HintBar& bar() { return *rig.editor->hintBar; }
    SnapshotBank& bank() { return rig.processor.snapshots; }
    juce::Point<float> slot (int i) { return mouse.pointOf (bar(), { 771.0f + 24.0f * (float) i + 10.0f, 12.0f }); }
    juce::Point<float> badge (int c) { return mouse.pointOf (bar(), { 771.0f + 24.0f * (float) c + 1.0f, 6.0f }); }
    juce::String letters()
    {
        juce::String s;
        for (size_t i = 0; i < bank().items.size(); ++i)
            s << juce::String::charToString ((juce::juce_wchar) ('A' + (bank().items[i].copyOf >= 0 ? bank().items[i].copyOf : (int) i)));
        return s;
    }
    void turn (const juce::String& id, float value) { rig.parameter (id).setValueNotifyingHost (value); }

    EditorRig rig;
    OnDesktop onDesktop { *rig.editor };
    MouseDriver mouse { *rig.editor };
};

TEST_F (HintBarFixture, LaysOutAtTheDesignWidth)
{
    ASSERT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 644, 960, 24));
    EXPECT_EQ (bar().undo.getBounds(), juce::Rectangle<int> (9, 4, 26, 16));
    EXPECT_EQ (bar().redo.getBounds(), juce::Rectangle<int> (39, 4, 26, 16));
    EXPECT_EQ (bar().textArea, juce::Rectangle<int> (77, 0, 684, 24));
    EXPECT_EQ (bar().snapshotArea, juce::Rectangle<int> (771, 0, 96, 24));
    EXPECT_EQ (bar().bypass.getBounds(), juce::Rectangle<int> (877, 4, 62, 16));
}

TEST_F (HintBarFixture, SnapshotsAddCopySwitchAndDelete)
{
    const auto bypassId = juce::String ("bypass");
    turn ("slot.0.mix", 0.3f);
    EXPECT_EQ (letters(), "A");
    mouse.click (slot (1));   // the add slot
    EXPECT_EQ (letters(), "AA");
    EXPECT_EQ (bank().current, 1);
    EXPECT_EQ (bar().hit (bar().getLocalPoint (rig.editor.get(), slot (2)).roundToInt()), HintBar::noTarget);   // a copy is pending

    turn ("slot.0.mix", 0.6f);
    // The bar's own timer sees the edit.
    EXPECT_TRUE (test::pumpUntil ([&] { return letters() == "AB"; })) << letters();

    // Switching keeps bypass and clears the undo history.
    turn (bypassId, 1.0f);
    rig.processor.undoManager.beginNewTransaction();
    turn ("slot.1.mix", 0.2f);
    mouse.click (slot (0));
    EXPECT_EQ (bank().current, 0);
    EXPECT_NEAR (rig.parameter ("slot.0.mix").getValue(), 0.3f, 1.0e-3f);
    EXPECT_EQ (rig.parameter (bypassId).getValue(), 1.0f);
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
    bar().timerCallback();
    EXPECT_EQ (bar().undo.getTooltip(), "Nothing to undo");
    mouse.click (slot (1));
    EXPECT_NEAR (rig.parameter ("slot.0.mix").getValue(), 0.6f, 1.0e-3f);

    // A, B, C with C current; deleting C leaves B current and loaded.
    mouse.click (slot (2));
    turn ("slot.0.mix", 0.9f);
    bar().timerCallback();
    EXPECT_EQ (letters(), "ABC");
    mouse.move (slot (2));
    mouse.click (badge (2));
    EXPECT_EQ (letters(), "AB");
    EXPECT_EQ (bank().current, 1);
    EXPECT_NEAR (rig.parameter ("slot.0.mix").getValue(), 0.6f, 1.0e-3f);

    // A pending copy of A outlives A's deletion under its new position's letter.
    mouse.click (slot (0));
    mouse.click (slot (2));
    EXPECT_EQ (letters(), "ABA");
    mouse.click (slot (0));
    mouse.move (slot (0));
    mouse.click (badge (0));
    EXPECT_EQ (bank().items.size(), 2u);
    EXPECT_EQ (bank().items[1].copyOf, -1);
    EXPECT_EQ (letters(), "AB");
}

TEST_F (HintBarFixture, SnapshotTooltipsAndPlainClicks)
{
    const auto tip = [&] (juce::Point<float> p) { return bar().tooltipAt (bar().getLocalPoint (rig.editor.get(), p).roundToInt()); };
    EXPECT_EQ (tip (slot (1)), "Save the current settings as a new snapshot");
    EXPECT_EQ (tip (slot (0)), "Current snapshot. Edit settings, make new snapshots, then switch between them to compare.");
    EXPECT_EQ (tip (slot (3)), "");
    for (int i = 0; i < 3; ++i)
    {
        mouse.click (slot (i + 1));
        turn ("slot.0.mix", 0.1f * (float) (i + 2));
        bar().timerCallback();
    }
    EXPECT_EQ (bank().items.size(), 4u);
    mouse.click (slot (0));
    EXPECT_EQ (tip (slot (3)), "Switch to snapshot D");
    mouse.move (slot (0));
    EXPECT_EQ (tip (badge (0)), "Delete this snapshot");
    // With fewer than two snapshots a click on the badge's place does nothing.
    while (bank().items.size() > 1)
    {
        mouse.move (slot (0));
        mouse.click (badge (0));
    }
    mouse.move (slot (0));
    mouse.click (badge (0));
    EXPECT_EQ (bank().items.size(), 1u);
}

TEST_F (HintBarFixture, HintsNameTheComponentUnderThePointer)
{
    auto& presetBar = rig.editor->presetBar;
    mouse.move (mouse.pointOf (presetBar.routing, { 10, 10 }));
    bar().refreshHint();
    EXPECT_EQ (bar().hintText.getText(), "Routing: the chain's branches and joins");
    // A disabled undo button still explains itself.
    rig.processor.undoManager.clearUndoHistory();
    bar().timerCallback();
    mouse.move (mouse.pointOf (bar().undo, { 5, 5 }));
    bar().refreshHint();
    EXPECT_EQ (bar().hintText.getText(), "Nothing to undo");

    // Components that tell apart parts of themselves read the pointer from the editor's events
    // (here the X server's pointer never moves).
    auto& chain = rig.editor->chainView;
    const auto onTile = chain.slot (2).bounds.getCentre(), between = juce::Point<int> (chain.slot (3).bounds.getRight() + 1, 30);
    ASSERT_TRUE (chain.tooltipAt (onTile).isNotEmpty());
    ASSERT_TRUE (chain.tooltipAt (between).isEmpty());
    for (const auto local : { onTile, between, onTile })
    {
        mouse.move (mouse.pointOf (chain, local.toFloat()));
        bar().refreshHint();
        EXPECT_EQ (bar().hintText.getText(), chain.tooltipAt (local)) << local.toString();
    }

    // After a touch the hint follows the touched component, not the pointer.
    touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });
    mouse.press (mouse.pointOf (presetBar.lfo, { 10, 10 }));
    mouse.release (mouse.pointOf (presetBar.lfo, { 10, 10 }));
    EXPECT_TRUE (bar().touchMode);
    EXPECT_EQ (bar().hintText.getText(), "LFOs");
    touch::setTouchTest ({});
}

// JUCE closes a menu or a call-out box on its own timers once the process has lost X focus, which
// other windows on a shared display take at any time. So everything from opening the panel to
// reading the hint happens without running the message loop: the list is opened, its third item
// highlighted through the menu's own key handling and the menu drawn, all in one go.
TEST_F (HintBarFixture, OpenListShowsTheHighlightedItemsHint)
{
    rig.editor->showSettings();
    SettingsPanel* panel = nullptr;
    for (auto* child : rig.editor->content.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            panel = dynamic_cast<SettingsPanel*> (box->getChildComponent (0));
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), 300);

    panel->mixLaw.showPopup();
    juce::Component::SafePointer<juce::Component> menuWindow (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menuWindow, nullptr);
    ASSERT_NE (menuWindow.getComponent(), panel->getParentComponent());
    for (int presses = 0; presses < 8 && menuHints::highlight().itemId != 3; ++presses)
    {
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menuWindow->createComponentSnapshot (menuWindow->getLocalBounds());   // draws the items
    }
    ASSERT_EQ (menuHints::highlight().itemId, 3);
    bar().refreshHint();
    EXPECT_EQ (bar().hintText.getText(), "0 dB: the dry stays at full level until 50%");

    juce::PopupMenu::dismissAllActiveMenus();
    for (int i = 0; i < 200 && menuWindow != nullptr && juce::Component::getCurrentlyModalComponent() == menuWindow; ++i)
        test::pump (10);
    bar().refreshHint();
    EXPECT_EQ (menuHints::highlight().itemId, 0);
    EXPECT_NE (bar().hintText.getText(), "0 dB: the dry stays at full level until 50%");
}

TEST (HintText, BoldNamesAndTheScrollCycle)
{
    const std::pair<const char*, int> names[] = {
        { "Routing: the chain's branches and joins", 7 },
        { "Menu (the chain is bypassed)", 4 },
        { "Current snapshot. Edit settings, make new snapshots, then switch between them to compare.", 16 },
        { "Nothing to undo", -1 },
        { "A name that goes on for much longer than forty characters: then text", -1 },
    };
    for (const auto& [text, length] : names)
        EXPECT_EQ (HintText::nameLength (text), length) << text;

    // 100 units over: still for 1.2 s, 100 / 28 s moving, 1.6 s at the end, then again.
    const float L = 300.0f, w = 200.0f;
    const auto cycle = 100.0 * 1000.0 / 28.0 + 1200.0 + 1600.0;
    EXPECT_NEAR (cycle, 6371.4, 0.1);
    EXPECT_EQ (HintText::scrollOffset (L, w, 1000.0), 0.0f);
    EXPECT_NEAR (HintText::scrollOffset (L, w, 1200.0 + 1000.0), 28.0f, 1.0e-3f);
    EXPECT_EQ (HintText::scrollOffset (L, w, cycle - 100.0), 100.0f);
    EXPECT_EQ (HintText::scrollOffset (L, w, cycle + 500.0), 0.0f);
    EXPECT_EQ (HintText::scrollOffset (150.0f, w, 3000.0), 0.0f);

    HintText hint;
    hint.setText ("  Mix:\tblend\r\n ");
    EXPECT_EQ (hint.getText(), "Mix: blend");
}
} // namespace
} // namespace tolvar::ui
