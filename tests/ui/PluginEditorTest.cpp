/*
 * Opens the plugin editor in a test rig and compares what it shows with the processor's state. The
 * layout tests resize the window and map design units to pixels through the content's transform.
 * The page and action tests call the chain view and the picker's callback directly, then read back
 * parameters, the stored page and the undo history. The last tests cover state shared beyond one
 * editor: the default look and the static link opener.
 */
#include "support/EditorRig.h"
#include "ui/Clock.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using test::EditorRig;

// Maps design units to editor pixels. The content's own bounds start at (0, 0), so its transform
// alone gives the position in the window.
juce::Rectangle<float> designToWindow (const TolvarAudioProcessorEditor& editor, juce::Rectangle<float> r)
{
    return r.transformedBy (editor.content.getTransform());
}

// The normal design is 960 x 668 and takes the smaller of w / 960 and h / 668: at 1400 x 800 that
// is 1.198, not 1.458. The wide design is 380 high and scales by height alone, so its width
// follows the window: 1401 * 380 / 800 = 665.475, held as 665. A ratio of exactly 1.75 (1400 x
// 800) is still normal; one more pixel of width makes it wide.
TEST (EditorLayout, ScalesContentIntoEveryWindowSize)
{
    struct Case
    {
        int w, h;
        bool wide;
        float scale;
        int contentWidth;
    };
    const Case cases[] = {
        { 960, 668, false, 1.0f, 960 },
        { 720, 501, false, 0.75f, 960 },
        { 1600, 1113, false, 1113.0f / 668.0f, 960 },
        { 1400, 800, false, 800.0f / 668.0f, 960 },
        { 1401, 800, true, 800.0f / 380.0f, 665 },
        { 1200, 600, true, 600.0f / 380.0f, 760 },
    };
    EditorRig rig;
    auto& editor = *rig.editor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // setSize() does not pass through the resize limits, so the test can reach shapes such as
        // 1200 x 600 that the fixed aspect ratio rules out for dragging.
        editor.setSize (c.w, c.h);
        EXPECT_EQ (editor.wide, c.wide);
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, c.contentWidth, c.wide ? 380 : 668));
        const auto onWindow = designToWindow (editor, editor.content.getLocalBounds().toFloat());
        EXPECT_NEAR (onWindow.getWidth() / (float) editor.content.getWidth(), c.scale, 1.0e-5f);
        if (c.wide)
        {
            // Wide content starts at the left edge and fills the height. The right edge is not
            // compared, because a whole-number content width can fall short: 665 units cover 1400
            // of 1401 pixels.
            EXPECT_NEAR (onWindow.getX(), 0.0f, 1.0e-3f);
            EXPECT_NEAR (onWindow.getBottom(), (float) c.h, 1.0e-3f);
            EXPECT_FALSE (editor.chainView.isVisible());
        }
        else
        {
            // Centred: equal margins left and right, above and below.
            EXPECT_NEAR (onWindow.getX(), (float) c.w - onWindow.getRight(), 1.0e-3f);
            EXPECT_NEAR (onWindow.getY(), (float) c.h - onWindow.getBottom(), 1.0e-3f);
            EXPECT_TRUE (editor.chainView.isVisible());
            EXPECT_EQ (editor.chainView.getBounds(), juce::Rectangle<int> (0, 32, 960, 64));
        }
        EXPECT_EQ (editor.picker->getBounds(), editor.content.getLocalBounds());
        const auto C = c.contentWidth;
        EXPECT_EQ (editor.presetBar.getBounds(), c.wide ? juce::Rectangle<int> (0, 0, C, 34) : juce::Rectangle<int> (0, 0, 960, 30));
        if (! c.wide)
        {
            EXPECT_EQ (editor.masterPanel->getBounds(), juce::Rectangle<int> (0, 572, 960, 72));
        }
        EXPECT_EQ (editor.masterPanel->isVisible(), ! c.wide);
        EXPECT_EQ (editor.tabBar->isVisible(), c.wide);
        EXPECT_EQ (editor.hintBar->getBounds(), c.wide ? juce::Rectangle<int> (0, 308, C, 30) : juce::Rectangle<int> (0, 644, 960, 24));
    }
    editor.setSize (720, 501);
    EXPECT_NEAR (designToWindow (editor, { 0.0f, 0.0f, 960.0f, 668.0f }).getX(), 0.0f, 1.0e-3f);
    // Height decides here, as 1113 / 668 is just below 1600 / 960. The content is 1599.52 pixels
    // wide, which leaves 0.24 on each side.
    editor.setSize (1600, 1113);
    EXPECT_NEAR (designToWindow (editor, { 0.0f, 0.0f, 960.0f, 668.0f }).getX(), 0.25f, 0.02f);   // about a quarter of a pixel
}

TEST (EditorLayout, LimitsRatioAndAZeroSize)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_EQ (editor.getHeight(), 668);
    EXPECT_TRUE (editor.isResizable());
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits are the design size times 0.75 and 5/3 in whole pixels: 668 * 0.75 = 501, and 668
    // * 5 / 3 = 1113.33, held as 1113.
    EXPECT_EQ (limits->getMinimumWidth(), 720);
    EXPECT_EQ (limits->getMinimumHeight(), 501);
    EXPECT_EQ (limits->getMaximumWidth(), 1600);
    EXPECT_EQ (limits->getMaximumHeight(), 1113);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 960.0 / 668.0);

    editor.setSize (1200, 600);
    const auto transform = editor.content.getTransform();
    const auto bounds = editor.content.getBounds();
    // An empty window has no ratio or scale to work from, so the editor must keep the layout it
    // had. Starting from the wide one makes a fall back to normal visible.
    editor.setSize (0, 0);
    EXPECT_TRUE (editor.wide);
    EXPECT_EQ (editor.content.getBounds(), bounds);
    EXPECT_EQ (editor.content.getTransform().mat00, transform.mat00);
}

TEST (EditorPages, PageFollowsTheChainViewAndSurvivesANewEditor)
{
    EditorRig rig;
    auto& chain = rig.editor->chainView;
    // Page to tab: Routing, Sequence and LFO have their tabs; the slot page keeps Env and Master.
    struct Case
    {
        int tabBefore;
        ui::ChainView::Page page;
        int tabAfter;
    };
    // Tabs 1 and 5 belong to the slot page, so going there leaves them alone. Tabs 2 and 4 belong
    // to other pages, so the slot page replaces them with tab 0.
    for (auto c : { Case { 0, ui::ChainView::routingPage, 2 }, Case { 0, ui::ChainView::sequencerPage, 3 },
                    Case { 0, ui::ChainView::lfoPage, 4 }, Case { 1, ui::ChainView::slotPage, 1 },
                    Case { 5, ui::ChainView::slotPage, 5 }, Case { 2, ui::ChainView::slotPage, 0 },
                    Case { 4, ui::ChainView::slotPage, 0 } })
    {
        rig.editor->wideTab = c.tabBefore;
        // A detour to a different page makes the setPage() under test a real change. The detour
        // can move the tab itself, so the starting tab is set again after it.
        chain.setPage (c.page == ui::ChainView::slotPage ? ui::ChainView::lfoPage : ui::ChainView::slotPage);
        rig.editor->wideTab = c.tabBefore;
        chain.setPage (c.page);
        EXPECT_EQ (rig.editor->page, c.page);
        EXPECT_EQ (rig.editor->wideTab, c.tabAfter) << "tab " << c.tabBefore << " page " << c.page;
        EXPECT_EQ (rig.processor.editorPage, c.page);
    }

    chain.setPage (ui::ChainView::sequencerPage);
    rig.reopen();
    EXPECT_EQ (rig.editor->page, ui::ChainView::sequencerPage);
    EXPECT_EQ (rig.editor->chainView.getPage(), ui::ChainView::sequencerPage);
    EXPECT_EQ (rig.editor->wideTab, 3);

    // The old editor closes first, so the new one finds the planted number when it opens. Numbers
    // out of range end at the nearest page: 7 opens lfoPage and -2 opens slotPage.
    rig.editor.reset();
    rig.processor.editorPage = 7;
    rig.reopen();
    EXPECT_EQ (rig.editor->page, ui::ChainView::lfoPage);
    rig.editor.reset();
    rig.processor.editorPage = -2;
    rig.reopen();
    EXPECT_EQ (rig.editor->page, ui::ChainView::slotPage);
}

TEST (EditorPages, GateRowRequestGoesToTheSequencer)
{
    EditorRig rig;
    rig.editor->chainView.setPage (ui::ChainView::routingPage);
    rig.editor->chainView.onShowGateRow (4);
    EXPECT_EQ (rig.editor->page, ui::ChainView::sequencerPage);
}

TEST (EditorActions, PicksWriteVariantDefaultsTypeAndPower)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& chain = editor.chainView;
    // onPick() writes parameters, and poll() makes the chain view read them back at once, which
    // the filterShape checks below need. Here -1 means no variant.
    const auto pick = [&] (int slot, pid::EffectType type, int variant) {
        editor.picker->onPick (slot, type, variant);
        chain.poll();
    };

    pick (3, pid::Splinter, -1);
    EXPECT_EQ (rig.value (pid::slotTypeID (3)), (float) pid::Splinter);
    EXPECT_FLOAT_EQ (rig.value (pid::slotMixID (3)), 50.0f);
    EXPECT_FLOAT_EQ (rig.value (pid::slotLawID (3)), 2.0f);
    EXPECT_FLOAT_EQ (rig.value (pid::slotEnabledID (3)), 1.0f);

    // The same type again writes no defaults, and switches a switched-off slot back on.
    rig.parameter (pid::slotMixID (3)).setValueNotifyingHost (rig.parameter (pid::slotMixID (3)).convertTo0to1 (80.0f));
    rig.parameter (pid::slotEnabledID (3)).setValueNotifyingHost (0.0f);
    pick (3, pid::Splinter, -1);
    EXPECT_NEAR (rig.value (pid::slotMixID (3)), 80.0f, 0.05f);
    EXPECT_FLOAT_EQ (rig.value (pid::slotEnabledID (3)), 1.0f);

    pick (2, pid::TwinTap, -1);
    EXPECT_NEAR (rig.value (pid::slotMixID (2)), 35.0f, 0.05f);
    EXPECT_NEAR (rig.value (pid::slotGainID (2)), -3.4803405f, 0.01f);
    pick (4, pid::Plate, -1);
    EXPECT_NEAR (rig.value (pid::slotMixID (4)), 22.7637f, 0.05f);

    // Filters: the band-pass tile writes mode 2; a mode of 1 reads back as the high-pass variant.
    pick (1, pid::FilterLadder, 1);
    const auto mode = pid::effectPrefix (1, pid::FilterLadder) + "mode";
    EXPECT_FLOAT_EQ (rig.value (mode), 2.0f);
    // Mode and shape numbers cross over: mode 2 shows as shape 1, and mode 1 as shape 2. They must
    // not be compared directly.
    EXPECT_EQ (chain.slot (1).filterShape, 1);
    rig.parameter (mode).setValueNotifyingHost (rig.parameter (mode).convertTo0to1 (1.0f));
    chain.poll();
    EXPECT_EQ (chain.slot (1).filterShape, 2);

    // Clearing writes type 0 and switches the slot off, and leaves the mode alone.
    pick (1, pid::None, -1);
    EXPECT_FLOAT_EQ (rig.value (pid::slotTypeID (1)), 0.0f);
    EXPECT_FLOAT_EQ (rig.value (pid::slotEnabledID (1)), 0.0f);
    EXPECT_FLOAT_EQ (rig.value (mode), 1.0f);

    // A pick is one undo step that restores the slot exactly. An undo brings the slots' host
    // controls up to their types, so the earlier picks' rebinding comes first.
    rig.processor.applyPendingUpdates();
    // Starting from an empty history, the canUndo() check at the end proves that the pick left one
    // step, not several.
    rig.processor.undoManager.clearUndoHistory();
    const auto before = rig.processor.parameterFingerprint();
    pick (6, pid::Splinter, -1);
    // If the pick changed nothing, the comparison after the undo would pass without proving
    // anything.
    ASSERT_NE (rig.processor.parameterFingerprint(), before);
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.processor.parameterFingerprint(), before);
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (EditorActions, SwapsMoveTheSelectionWithTheEffect)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& chain = editor.chainView;
    chain.setSelectedSlot (2);
    EXPECT_EQ (editor.selectedSlot, 2);
    editor.picker->onPick (2, pid::Delay, -1);
    chain.onSwap (2, 5);
    EXPECT_EQ (editor.selectedSlot, 5);
    EXPECT_EQ (chain.getSelectedSlot(), 5);
    EXPECT_EQ (rig.value (pid::slotTypeID (5)), (float) pid::Delay);
    chain.onSwap (0, 1);
    EXPECT_EQ (editor.selectedSlot, 5);
    chain.onSwap (5, 5);
    EXPECT_EQ (rig.value (pid::slotTypeID (5)), (float) pid::Delay);
}

// The default look is one setting for the whole process, so the editors have to hand it on. The
// editor opened last holds it; when that one closes, it passes to the editor still open, and after
// the last it is no longer a plugin look.
TEST (EditorWindow, TwoEditorsShareTheDefaultLookUntilTheLastCloses)
{
    auto first = std::make_unique<EditorRig>();
    auto second = std::make_unique<EditorRig>();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->editor->lookAndFeel);
    second.reset();
    // The remaining editor's popups (which draw with the default) keep its look.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->editor->lookAndFeel);
    first.reset();
    EXPECT_EQ (dynamic_cast<ui::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (EditorWindow, WebsiteIsTheProductSiteWithThePath)
{
    EXPECT_EQ (TolvarAudioProcessorEditor::websiteFor ("/manual").toString (false), "https://tolvar.audio/manual");
    juce::StringArray opened;
    TolvarAudioProcessorEditor::setUrlOpenerForTesting ([&] (const juce::URL& url) { opened.add (url.toString (false)); });
    TolvarAudioProcessorEditor::openWebsite ("/support");
    // The opener is static and its lambda refers to the local list, so it has to be removed before
    // the list goes out of scope.
    TolvarAudioProcessorEditor::setUrlOpenerForTesting ({});
    EXPECT_EQ (opened, juce::StringArray ("https://tolvar.audio/support"));
}
} // namespace
} // namespace tolvar
