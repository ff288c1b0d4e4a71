/*
 * Drives the slot pager and the tab bar with simulated mouse input and checks which callbacks they
 * fire, then checks how the editor reacts to both in its wide layout. The pager's callbacks here
 * only record calls, so a change of the current slot comes from the pager itself. Steps within a
 * test build on each other: the slot reached by one tap decides what the next tap does. The wide
 * layout test calls the callbacks directly instead of clicking.
 */
#include "support/EditorRig.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::MouseDriver;
using test::OnDesktop;

struct PagerFixture : ::testing::Test
{
    PagerFixture()
    {
        pager.setSize (600, 40);
        pager.slotName = [this] (int slot) { return names[(size_t) slot]; };
        pager.slotEnabled = [] (int) { return true; };
        pager.onSelect = [this] (int slot) { calls.add ("select " + juce::String (slot)); };
        pager.onOpenPicker = [this] (int slot) { calls.add ("picker " + juce::String (slot)); };
        pager.onTogglePower = [this] (int slot) { calls.add ("power " + juce::String (slot)); };
    }
    // The pointer ends 1.5 times dx from its start: 47 / 1.5 ends at 47, while -48 ends at -72.
    // The last drag goes on past dx to show that a swipe already counted is not counted again.
    void swipe (float dx)
    {
        mouse.press ({ 300, 20 });
        mouse.drag ({ 300 + dx / 2, 20 });
        mouse.drag ({ 300 + dx, 20 });
        mouse.drag ({ 300 + dx * 1.5f, 20 });
        mouse.release ({ 300 + dx * 1.5f, 20 });
    }

    // Slots 0 and 2 are occupied; the other seven have empty names.
    std::array<juce::String, 9> names { "Delay", "", "Reverb" };
    SlotPager pager;
    // This and the mouse driver are built from the pager, so they must be declared after it.
    OnDesktop onDesktop { pager };
    MouseDriver mouse { pager };
    juce::StringArray calls;
};

TEST_F (PagerFixture, TapsAndSwipes)
{
    const auto g = pager.geometry();
    EXPECT_EQ (g.Dw, 198);
    // Dots lie 22 units apart, and the extra 11 aims at the middle of one. Nine slots of 22 make
    // the 198 above.
    const auto dot = [&] (int i) { return juce::Point<float> ((float) (g.L + g.M - g.Dw + 22 * i + 11), 20.0f); };

    mouse.click ({ 20, 20 });   // the left chevron on the first slot
    EXPECT_TRUE (calls.isEmpty());
    mouse.click ({ 590, 20 });
    EXPECT_EQ (calls, juce::StringArray ("select 1"));
    calls.clear();
    mouse.click (dot (1));       // the current slot's dot
    EXPECT_TRUE (calls.isEmpty());
    mouse.click ({ 44 + 18, 20 });   // the power area of an empty slot opens the picker
    EXPECT_EQ (calls, juce::StringArray ("picker 1"));
    calls.clear();
    mouse.click (dot (2));
    EXPECT_EQ (calls, juce::StringArray ("select 2"));
    calls.clear();
    mouse.click ({ 44 + 18, 20 });   // an occupied slot only switches power
    EXPECT_EQ (calls, juce::StringArray ("power 2"));
    calls.clear();

    swipe (47.0f / 1.5f);        // at most 47 units: nothing
    EXPECT_TRUE (calls.isEmpty());
    // Moving left goes to the next slot, here from 2 to 3.
    swipe (-48.0f / 1.5f * 1.5f);
    EXPECT_EQ (calls, juce::StringArray ("select 3"));   // one step however far it goes
    calls.clear();
    mouse.press ({ 300, 20 });
    mouse.drag ({ 309, 20 });
    mouse.release ({ 309, 20 });   // 9 units: neither tap nor swipe
    EXPECT_TRUE (calls.isEmpty());

    pager.setSize (285, 40);
    EXPECT_EQ (pager.geometry().N, 0);
    // The steps above moved on to another slot, so the first one is made current again before the
    // tap.
    pager.current = 0;
    mouse.click ({ 60, 20 });      // inside the dots now, no status area left
    EXPECT_TRUE (calls.isEmpty());
}

TEST (TabBar, ATapSelectsEvenTheSelectedTab)
{
    TabBar bar ({ "Effect", "Env", "Routing", "Sequence", "LFO", "Master" });
    bar.setSize (600, 40);
    OnDesktop onDesktop (bar);
    MouseDriver mouse (bar);
    juce::Array<int> chosen;
    bar.onTabSelected = [&] (int t) { chosen.add (t); };
    // Six tabs share 600 units, 100 each, so 250 falls in tab 2 and 590 in tab 5.
    mouse.click ({ 250, 20 });
    mouse.click ({ 250, 20 });
    mouse.click ({ 590, 20 });
    EXPECT_EQ (chosen, juce::Array<int> ({ 2, 2, 5 }));
    EXPECT_EQ (bar.selected, 5);
}

TEST (WideLayout, TabsPagesAndThePagerPowerTap)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (1200, 600);
    ASSERT_TRUE (editor.wide);
    const auto C = editor.content.getWidth();
    EXPECT_EQ (editor.tabBar->getBounds(), juce::Rectangle<int> (0, 340, C, 40));
    EXPECT_EQ (editor.slotPager->getBounds(), juce::Rectangle<int> (0, 36, C, 40));
    EXPECT_TRUE (editor.slotPager->isVisible());
    EXPECT_FALSE (editor.masterPanel->isVisible());

    editor.tabBar->onTabSelected (5);
    EXPECT_EQ (editor.page, ui::ChainView::slotPage);
    EXPECT_EQ (editor.wideTab, 5);
    EXPECT_TRUE (editor.masterPanel->isVisible());
    // The panel starts at the same height as the pager, so the two must not be visible together.
    EXPECT_EQ (editor.masterPanel->getBounds(), juce::Rectangle<int> (0, 36, C, 150));
    EXPECT_FALSE (editor.slotPager->isVisible());

    editor.tabBar->onTabSelected (3);
    EXPECT_EQ (editor.page, ui::ChainView::sequencerPage);
    // The link also works the other way: a page set on the chain view moves the selected tab.
    editor.chainView.setPage (ui::ChainView::slotPage);
    EXPECT_EQ (editor.wideTab, 0);
    EXPECT_EQ (editor.tabBar->selected, 0);

    // The pager's power tap is one undo step.
    rig.processor.undoManager.clearUndoHistory();
    const auto before = rig.processor.parameterFingerprint();
    editor.slotPager->onTogglePower (0);
    EXPECT_NE (rig.processor.parameterFingerprint(), before);
    // The history was emptied before the tap, so one undo has to restore the whole fingerprint.
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.processor.parameterFingerprint(), before);

    editor.slotPager->onSelect (4);
    EXPECT_EQ (editor.selectedSlot, 4);
    EXPECT_EQ (editor.slotPager->current, 4);
}
} // namespace
} // namespace tolvar::ui
