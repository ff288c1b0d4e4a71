/*
 * Checks how the sequencer's rows become strips on the panel: their order, when they are rebuilt,
 * their sizes, and scrolling to one of them. Most tests fill a processor's sequencer, build a
 * panel on it and then call the panel's timer callback by hand, which is where changed rows are
 * picked up. The last test goes through the whole editor instead. The Full or Bare choice is
 * shared by the panels in the process, so a test that changes it has to put it back.
 */
#include "support/EditorRig.h"
#include "ui/DisplayRow.h"
#include "ui/SequencerPageHelpers.h"
#include "ui/SequencerPanel.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// Lists the destinations in the order of the strips, which is the display order and can differ
// from the order of the sequencer's rows.
std::vector<juce::String> shownDestinations (const SequencerPanel& panel)
{
    std::vector<juce::String> shown;
    for (const auto& strip : panel.rows)
        shown.push_back (strip->dest);
    return shown;
}

// A processor whose sequencer holds the given rows, in this order, and a panel on it.
struct PanelRig
{
    explicit PanelRig (std::initializer_list<const char*> destinations, int width = 900, int height = 400)
    {
        while (processor.modulation.sequencer().rowCount() > 0)   // a new processor's slot 0 has its On row
            processor.modulation.sequencer().removeRow (0);
        for (const auto* id : destinations)
            processor.modulation.addSequencerRowFor (id);
        // The rows are in place before this, so the constructor already finds them and a test can
        // read the strips without a timer call.
        panel = std::make_unique<SequencerPanel> (processor.parameters, processor.effectParameters, processor.modulation);
        panel->setSize (width, height);
    }

    Sequencer& sequencer() { return processor.modulation.sequencer(); }

    // Declared before the panel and so destroyed after it: the panel is built on this processor's
    // parameters and modulation.
    TolvarAudioProcessor processor;
    std::unique_ptr<SequencerPanel> panel;
};

TEST (SequencerPanel, StripsGoSlotBySlotWithTheOnRowFirstAndGlobalRowsLast)
{
    struct Case { std::vector<const char*> added; std::vector<const char*> shown; };
    // In the second case the On row is added fourth and still leads its slot. The two LFO rows
    // keep the order they were added in, lfo1 before lfo0, so global rows are not sorted by name.
    const Case cases[] = {
        { { "slot.4.mix", "lfo0.rate", "slot.1.mix" }, { "slot.1.mix", "slot.4.mix", "lfo0.rate" } },
        { { "slot.2.mix", "lfo1.depth", "slot.2.stereo", "slot.2.enabled", "lfo0.depth" },
          { "slot.2.enabled", "slot.2.mix", "slot.2.stereo", "lfo1.depth", "lfo0.depth" } },
    };
    for (const auto& c : cases)
    {
        Sequencer sequencer;
        for (const auto* id : c.added)
            sequencer.addRow (id, -1);
        std::vector<juce::String> shown;
        // displayOrder gives indices into the sequencer's rows, so the rows themselves stay where
        // they are.
        for (const int i : SequencerPanel::displayOrder (sequencer))
            shown.push_back (sequencer.ownedScene (0).rows[(size_t) i].dest);
        EXPECT_EQ (shown, std::vector<juce::String> (c.shown.begin(), c.shown.end())) << c.added.front();
    }
}

TEST (SequencerPanel, OnlyANewRowListOrGateFlagRebuildsTheStrips)
{
    PanelRig rig ({ "slot.0.mix", "slot.3.mix" });
    ASSERT_EQ (rig.panel->rows.size(), 2u);
    // The address stands for the strip's identity: if it is the same after the timer callback, the
    // strip was kept.
    const auto* first = rig.panel->rows[0].get();

    rig.sequencer().setStep (0, 3, 0.5f);
    // The synchronous notification runs the box's handler before the call returns, so the new
    // length is already in the sequencer when the timer callback looks for changes.
    rig.panel->rows[0]->lengthBox.setSelectedId (7, juce::sendNotificationSync);
    rig.panel->timerCallback();
    EXPECT_EQ (rig.panel->rows[0].get(), first) << "steps and settings are edited in place";
    EXPECT_EQ (displayRow (rig.sequencer(), 0).length, 7);

    auto row = displayRow (rig.sequencer(), 1);
    row.gate = true;
    rig.sequencer().setPattern (1, row, -1);
    rig.panel->timerCallback();
    ASSERT_EQ (rig.panel->rows.size(), 2u);
    EXPECT_TRUE (rig.panel->rows[1]->gateRow) << "a gate flag change builds the strips anew";

    rig.processor.modulation.addSequencerRowFor ("slot.0.enabled");
    rig.panel->timerCallback();
    EXPECT_EQ (shownDestinations (*rig.panel), (std::vector<juce::String> { "slot.0.enabled", "slot.0.mix", "slot.3.mix" }));
}

TEST (SequencerPanel, RowsStackWithHeightsByKindAndBareOrFullForEveryRow)
{
    // sequencerFullView returns a reference to the shared choice; the old value is kept here and
    // written back at the end, or later tests would start in Bare.
    const bool before = sequencerFullView();
    PanelRig rig ({ "slot.0.enabled", "slot.0.mix" }, 908, 600);
    rig.panel->sceneBar->fullButton.triggerClick();
    test::pump (10);
    // Both references are used again after the switch to Bare, so that switch has to resize these
    // strips and not replace them.
    const auto& gate = *rig.panel->rows[0];
    const auto& values = *rig.panel->rows[1];
    // 908 wide less the scroll bar, a caption column of at least 60.
    const int widest = juce::jmax (60, gate.captionWidth - 14);
    // With a captionWidth of 74 or less, widest is 60 and the cell is (900 - 60 - 32) / 32 + 2 =
    // 27.25, rounded to 27. The gate strip is then 27 + 10 + 28 = 65 high in Full and 37 in Bare.
    EXPECT_EQ (gate.cellSize, (int) std::nearbyint ((900.0f - (float) widest - 32.0f) / 32.0f + 2.0f));
    EXPECT_EQ (gate.getHeight(), gate.cellSize + 10 + 28);
    // The second strip starts 2 below the first, and the content adds 2 after each strip, hence
    // the 4 below. Bare takes the same 28 off a value strip as off a gate strip: 98 becomes 70.
    EXPECT_EQ (values.getBounds(), juce::Rectangle<int> (0, gate.getHeight() + 2, 898, 98));
    EXPECT_EQ (rig.panel->content.getHeight(), gate.getHeight() + values.getHeight() + 4);

    rig.panel->sceneBar->bareButton.triggerClick();
    test::pump (10);
    EXPECT_FALSE (sequencerFullView());
    EXPECT_EQ (gate.getHeight(), gate.cellSize + 10);
    EXPECT_EQ (values.getHeight(), 70);
    EXPECT_FALSE (values.muteButton.isVisible());

    PanelRig reopened ({ "slot.0.mix" });
    EXPECT_TRUE (reopened.panel->sceneBar->bareButton.getToggleState()) << "Bare is kept for the next editor";
    EXPECT_FALSE (reopened.panel->rows[0]->full);
    sequencerFullView() = before;
}

TEST (SequencerPanel, OneLongCaptionWidensEveryCaptionColumnAndNarrowPanelsDrawNothingNegative)
{
    PanelRig rig ({ "slot.0.mix", "slot.1.mix" });
    const int narrowCaption = rig.panel->rows[0]->captionWidth;
    const int wideCells = rig.panel->rows[0]->cellSize;
    const juce::String unknown ("a.destination.that.no.parameter.has.and.a.long.one");
    rig.sequencer().addRow (unknown, -1);
    rig.panel->timerCallback();
    ASSERT_EQ (rig.panel->rows.size(), 3u);
    EXPECT_EQ (rig.panel->rows[2]->caption.getText(), unknown) << "a destination found nowhere shows its id";
    const int longest = rig.panel->rows[2]->captionWidth;
    // The columns share the widest caption so that the grids line up, which is why a long name in
    // row 2 also shrinks the cells of row 0.
    for (const auto& strip : rig.panel->rows)
        EXPECT_EQ (strip->captionWidth, longest);
    EXPECT_GT (longest, narrowCaption);
    EXPECT_LT (rig.panel->rows[0]->cellSize, wideCells);

    // The caption column leaves no room for steps at this width. The cell size may drop to zero or
    // below, but the grid's bounds may not go negative.
    rig.panel->setSize (60, 300);
    for (const auto& strip : rig.panel->rows)
    {
        EXPECT_LE (strip->cellSize, 0);
        EXPECT_GE (strip->grid->getHeight(), 0);
        EXPECT_GE (strip->grid->getWidth(), 0);
        // Nothing is asserted on the picture; drawing a strip without room just has to work.
        test::Snapshot drawn (*strip);
    }
}

TEST (SequencerPanel, ShowRowForScrollsToTheRowAsFarAsTheListGoes)
{
    PanelRig rig ({}, 900, 300);
    for (int slot = 0; slot < 8; ++slot)
        rig.processor.modulation.addSequencerRowFor (pid::slotMixID (slot));
    // The rows were added after the panel was built and no timer callback has run, so showRowFor
    // has to bring the strips up to date before it can scroll.
    rig.panel->showRowFor (pid::slotMixID (2));
    EXPECT_EQ (rig.panel->viewport.getViewPositionY(), rig.panel->rows[2]->getY());

    rig.panel->showRowFor ("lfo5.rate");
    EXPECT_EQ (rig.panel->viewport.getViewPositionY(), rig.panel->rows[2]->getY()) << "no row, no scroll";

    rig.panel->showRowFor (pid::slotMixID (7));
    // The furthest the list can scroll. Row 7 starts below that point, so it comes into view
    // without reaching the top.
    const int end = rig.panel->content.getHeight() - rig.panel->viewport.getViewHeight();
    EXPECT_EQ (rig.panel->viewport.getViewPositionY(), end);
    EXPECT_LT (end, rig.panel->rows[7]->getY());
}

TEST (SequencerPanel, EmptyListShowsTheHintBelowTheSceneBar)
{
    PanelRig rig ({}, 900, 300);
    EXPECT_TRUE (rig.panel->rows.empty());
    // The bar takes 32, a gap of 2 follows, and the list gets the rest: 34 + 266 = 300.
    EXPECT_EQ (rig.panel->sceneBar->getBounds(), juce::Rectangle<int> (0, 0, 900, 32));
    EXPECT_EQ (rig.panel->viewport.getBounds(), juce::Rectangle<int> (0, 34, 900, 266));
    test::Snapshot shot (*rig.panel);
    EXPECT_TRUE (test::coloursNear (shot.at (20.0f, 60.0f), juce::Colour (0xff1a1b22)));
    bool textDrawn = false;
    // The list's middle is at 34 + 133 = 167, inside the band searched here. One bright pixel is
    // enough, so the test does not depend on the shape of the letters.
    for (int x = 200; x < 700 && ! textDrawn; ++x)
        for (int y = 150; y < 185 && ! textDrawn; ++y)
            textDrawn = shot.at ((float) x, (float) y).getBrightness() > 0.3f;
    EXPECT_TRUE (textDrawn) << "the two lines sit centred in the list's area";
}

TEST (SequencerPanel, TheEditorOpensARowOnTheSequencerPage)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (TolvarAudioProcessorEditor::designWidth, TolvarAudioProcessorEditor::designHeight);
    for (int slot = 0; slot < 9; ++slot)
        rig.processor.modulation.addSequencerRowFor (pid::slotMixID (slot));
    const int rowCount = rig.processor.modulation.sequencer().rowCount();
    // Starts from another page, so that opening the row has to switch pages by itself.
    editor.chainView.setPage (ChainView::routingPage);
    editor.openSequencerRow (pid::slotMixID (5));
    EXPECT_EQ (editor.page, ChainView::sequencerPage);
    auto& panel = *editor.modView->sequencerPanel;
    EXPECT_TRUE (panel.isShowing() || ! editor.isOnDesktop());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), editor.modView->getLocalBounds());
    ASSERT_EQ ((int) panel.rows.size(), rowCount);
    // Found by destination, as the processor's own On row for slot 0 shifts the strips and a fixed
    // index would be off.
    const auto& strip = **std::find_if (panel.rows.begin(), panel.rows.end(), [] (const auto& s) { return s->dest == pid::slotMixID (5); });
    EXPECT_EQ (panel.viewport.getViewPositionY(), juce::jmin (strip.getY(), panel.content.getHeight() - panel.viewport.getViewHeight()));
    EXPECT_GT (panel.viewport.getViewPositionY(), 0);
}
} // namespace
} // namespace tolvar::ui
