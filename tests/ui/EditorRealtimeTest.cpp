#include "support/EditorRig.h"
#include "support/AudioThreadProbe.h"
#include "ui/CurveEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolvar
{
namespace
{
// The editor's life on the message thread never reaches the audio thread as a lock or an allocation.
TEST (EditorRealtime, AudioThreadStaysCleanWhileTheEditorOpensResizesPagesAndCloses)
{
    TolvarAudioProcessor processor;
    test::AudioThreadProbe probe (processor);

    for (int round = 0; round < 2; ++round)
    {
        auto editor = std::make_unique<TolvarAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        test::pump (100);
        for (auto [w, h] : { std::pair { 720, 501 }, { 1600, 1113 }, { 1401, 800 }, { 960, 668 } })
        {
            editor->setSize (w, h);
            test::pump (30);
        }
        for (auto page : { ui::ChainView::routingPage, ui::ChainView::sequencerPage, ui::ChainView::lfoPage, ui::ChainView::slotPage })
        {
            editor->chainView.setPage (page);
            test::pump (30);
        }
        editor.reset();
        test::pump (50);
    }
    probe.finish();
    EXPECT_GT (probe.blocks.load(), 20);
    EXPECT_EQ (probe.dirty.load(), 0) << probe.firstProblem;
}

// The editor on screen while the audio callback runs under the guard, and drags through its peer.
struct ShownUnderAudio
{
    ShownUnderAudio()
    {
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
    }

    // A press at a point of the target, ten steps to the point `by` away, and the release there.
    void drag (juce::Component& target, juce::Point<float> local, juce::Point<float> by)
    {
        const auto from = mouse.pointOf (target, local);
        mouse.move (from);
        mouse.press (from);
        for (int step = 1; step <= 10; ++step)
        {
            mouse.drag (mouse.pointOf (target, local + by * ((float) step / 10.0f)));
            test::pump (5);
        }
        mouse.release (mouse.pointOf (target, local + by));
    }

    TolvarAudioProcessor processor;
    test::AudioThreadProbe probe { processor };
    TolvarAudioProcessorEditor editor { processor };
    test::MouseDriver mouse { editor };
};

// Knob, curve and pencil drags publish to the audio thread without it ever waiting or allocating.
TEST (EditorRealtime, AudioThreadStaysCleanWhileKnobsAndCurvesAreDragged)
{
    ShownUnderAudio rig;
    auto& processor = rig.processor;
    auto& editor = rig.editor;
    auto& probe = rig.probe;
    editor.chainView.setPage (ui::ChainView::lfoPage);
    test::pump (100);
    const auto drag = [&] (juce::Component& target, juce::Point<float> local, juce::Point<float> by) { rig.drag (target, local, by); };
    auto& depth = editor.modView->lfoPanels[0]->knobs[1].slider;
    drag (depth, depth.getLocalBounds().toFloat().getCentre(), { 0.0f, 40.0f });
    EXPECT_LT (processor.parameters.getRawParameterValue ("lfo0.depth")->load(), 0.95f);

    // Painting the cells of slot 0's On row on the sequencer page.
    editor.chainView.setPage (ui::ChainView::sequencerPage);
    test::pump (200);
    auto& panel = *editor.modView->sequencerPanel;
    ASSERT_FALSE (panel.rows.empty());
    auto& strip = *panel.rows[0];
    ASSERT_EQ (strip.dest, pid::slotEnabledID (0));
    auto& grid = *strip.grid;
    const float cw = grid.cellWidth();
    drag (grid, { cw * 0.5f, (float) grid.getHeight() / 2.0f }, { cw * 5.0f, 0.0f });
    const auto& painted = processor.modulation.sequencer().ownedScene (0).rows[0];
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (painted.steps[(size_t) i], 0.0f) << "the On row starts on; a drag from an on cell paints off: " << i;
    EXPECT_EQ (painted.steps[6], 1.0f);
    editor.chainView.setPage (ui::ChainView::lfoPage);
    test::pump (30);

    ui::CurveEditor curve (processor.modulation.envelope (0), processor.parameters, pid::slotEnvPrefix (0, 0),
                           &processor.modulation.getEditLock());
    curve.setSize (412, 212);
    editor.addAndMakeVisible (curve);
    test::pump (30);
    const auto drawn = curve.readNodes();
    drag (curve, curve.pointOf (0.5f, 1.0f), { -80.0f, 100.0f });
    ASSERT_EQ (curve.readNodes().size(), drawn.size());
    EXPECT_LT (curve.readNodes()[1].x, drawn[1].x);
    curve.setPencil (true);
    drag (curve, curve.pointOf (0.1f, 0.5f), { 300.0f, -60.0f });
    EXPECT_GT (curve.readNodes().size(), drawn.size());
    test::pump (50);
    editor.removeChildComponent (&curve);

    probe.finish();
    EXPECT_GT (probe.blocks.load(), 10);
    EXPECT_EQ (probe.dirty.load(), 0) << probe.firstProblem;
}

// Tile and node drags, splits, level drags and swaps publish to the audio thread through values
// and rebuilt graphs only: it never waits or allocates.
TEST (EditorRealtime, AudioThreadStaysCleanWhileTheChainAndRoutingViewsAreDragged)
{
    ShownUnderAudio rig;
    auto& processor = rig.processor;
    auto& editor = rig.editor;
    auto& mouse = rig.mouse;
    test::pump (100);
    auto& chain = editor.chainView;
    auto& routing = *editor.routingView;
    const auto drag = [&] (juce::Component& target, juce::Point<float> from, juce::Point<float> to) {
        rig.drag (target, from, to - from);
        test::pump (40);
    };
    for (int slot : { 1, 4, 6 })
    {
        auto* type = processor.parameters.getParameter (pid::slotTypeID (slot));
        type->setValueNotifyingHost (type->convertTo0to1 ((float) pid::Delay));
    }
    test::pump (100);   // the rebuild rebinds the slot controls
    processor.writeTreesWithoutUndo();
    processor.undoManager.clearUndoHistory();

    const auto tile = [&] (int n) { return chain.slot (n).bounds.toFloat().getCentre(); };
    drag (chain, tile (1), tile (5));
    mouse.click (chain, chain.slot (3).power.toFloat().getCentre());

    chain.setPage (ui::ChainView::routingPage);
    test::pump (50);
    const auto y = routing.getMainY();
    mouse.click (routing, { routing.nodeX (2) + 50.0f, y });   // split after slot 3
    test::pump (100);
    EXPECT_EQ (routing.getSpans().size(), 1u);
    const auto knob = juce::Point<float> (routing.nodeX (8) + 23.0f, y);
    drag (routing, knob, knob.translated (0, -60));
    drag (routing, knob, knob.translated (0, 60));
    drag (routing, routing.nodeCentre (0), { routing.nodeX (0), y + routing.getLaneSpacing() });   // a new branch
    test::pump (100);
    drag (routing, routing.nodeCentre (4), routing.nodeCentre (6));   // a swap
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString ("|"), "Swap slots|Move to a new branch|Branch level|Branch level|Split|Slot 4 Enabled|Swap slots");
    for (int i = 0; i < 7 && processor.undoManager.undo(); ++i)
        test::pump (40);

    rig.probe.finish();
    EXPECT_GT (rig.probe.blocks.load(), 20);
    EXPECT_EQ (rig.probe.dirty.load(), 0) << rig.probe.firstProblem;
    EXPECT_FALSE (processor.undoManager.canUndo());
}

} // namespace
} // namespace tolvar
