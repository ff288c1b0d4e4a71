/*
 * Synthetic mouse events and direct lane calls are aimed at known cells of a step grid, and the
 * outcome is read back from the sequencer, not from the grid. One test looks at rendered pixels
 * instead, and another catches the context menu and answers it by hand. Positions follow from the
 * fixed grid size, so changing that size shifts the coordinates used throughout.
 */
#include "support/UiHarness.h"
#include "ui/DisplayRow.h"
#include "ui/MenuShow.h"
#include "ui/PatternTools.h"
#include "ui/StepGrid.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// A 640 x 44 grid (cells 20 wide) on row 0 of a sequencer, shown on the desktop.
struct GridRig
{
    // displayRow gives a row to edit, and setPattern writes it back; changing the copy alone would
    // not reach the sequencer.
    explicit GridRig (bool gate, int length = 12)
    {
        sequencer.addRow (gate ? "slot.0.enabled" : "slot.0.mix", -1);
        auto r = displayRow (sequencer, 0);
        r.gate = gate;
        r.length = length;
        sequencer.setPattern (0, r, -1);
        grid.setSize (640, 44);
    }

    // Gives the centre of a cell: cell 3 is at x = 3 * 20 + 10 = 70. The default y is the middle
    // of the grid.
    juce::Point<float> cell (int i, float y = 22.0f) const { return { (float) i * 20.0f + 10.0f, y }; }
    SequencerRow shown() const { return displayRow (sequencer, 0); }
    std::vector<float> steps (int count) const { const auto r = shown(); return { r.steps.begin(), r.steps.begin() + count }; }

    // Declared before the grid, which is constructed from it and must be destroyed first.
    Sequencer sequencer;
    StepGrid grid { sequencer, 0 };
};

// The cell under the press decides the whole stroke: starting on an off cell switches cells on,
// starting on a lit one switches them off.
TEST (StepGrid, GatePaintingSetsEveryCrossedCellOnceAndClearsTiesItSwitchesOff)
{
    GridRig rig (true);
    test::OnDesktop shown (rig.grid);
    test::MouseDriver mouse (rig.grid);

    mouse.move (rig.cell (1));
    mouse.press (rig.cell (1));
    for (int i = 2; i <= 14; ++i)   // on past the length: those cells still change
        mouse.drag (rig.cell (i));
    // x = 700 lies past the right edge, so this drag paints nothing and cell 15 stays off.
    mouse.drag ({ 700.0f, 22.0f });
    mouse.release ({ 700.0f, 22.0f });
    EXPECT_EQ (rig.steps (16), (std::vector<float> { 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 }));

    // Mouse events take their keys from the keyboard state, not from the button flags.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    mouse.click (rig.cell (3));
    mouse.click (rig.cell (0));   // an off cell takes no tie
    // The modifier state is global to JUCE, so a leftover Alt would turn the strokes below, and
    // later tests, into tie edits.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ (rig.shown().ties, 1u << 3);
    EXPECT_EQ (rig.steps (4), (std::vector<float> { 0, 1, 1, 1 }));

    // Cell 4 is on, so the stroke clears 4, 3 and 2, and the tie on cell 3 goes with its step.
    mouse.move (rig.cell (4));
    mouse.press (rig.cell (4));
    mouse.drag (rig.cell (3));
    mouse.drag (rig.cell (2));
    mouse.release (rig.cell (2));
    EXPECT_EQ (rig.steps (6), (std::vector<float> { 0, 1, 0, 0, 0, 1 }));
    EXPECT_EQ (rig.shown().ties, 0u);
}

TEST (StepGrid, ValuesAndLanesByHeight)
{
    GridRig rig (false);
    test::OnDesktop shown (rig.grid);
    test::MouseDriver mouse (rig.grid);
    // Height sets a value from 1 near the top through 0 in the middle to -1 near the bottom. Cell
    // 20 is past the length of 12 and still takes its value.
    mouse.click (rig.cell (0, 22.0f));
    mouse.click (rig.cell (1, 4.0f));
    mouse.click (rig.cell (2, 40.0f));
    mouse.click (rig.cell (20, 13.0f));
    EXPECT_EQ (rig.steps (3), (std::vector<float> { 0, 1, -1 }));
    EXPECT_FLOAT_EQ (rig.shown().steps[20], 0.5f);

    // Lane value v = 1 - (y - 2) / 40 on a 44-high grid.
    const auto yFor = [] (float v) { return 2.0f + (1.0f - v) * 40.0f; };
    rig.grid.lane = StepGrid::probabilityLane;
    // Stored values land on steps of 0.05: 0.61 goes down to 0.60, and 0.625, halfway between two
    // steps, goes up to 0.65.
    const std::pair<float, float> probabilities[] = { { 0.61f, 0.60f }, { 0.625f, 0.65f }, { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.974f, 0.95f } };
    for (const auto& [v, stored] : probabilities)
    {
        rig.grid.setLaneAt ({ 50.0f, yFor (v) });
        EXPECT_FLOAT_EQ (rig.shown().probability[2], stored) << v;
    }
    rig.grid.lane = StepGrid::ratchetLane;
    // Each quarter of the height adds one ratchet: 0.3 is in the second quarter and gives 2. The
    // very top stays at 4.
    const std::pair<float, int> ratchets[] = { { 0.1f, 1 }, { 0.3f, 2 }, { 0.6f, 3 }, { 0.8f, 4 }, { 1.0f, 4 }, { 0.0f, 1 } };
    for (const auto& [v, count] : ratchets)
    {
        rig.grid.setLaneAt ({ 50.0f, yFor (v) });
        EXPECT_EQ ((int) rig.shown().ratchets[2], count) << v;
    }
    // x = 640 is just past the last cell, and the point must be ignored rather than clamped into
    // cell 31.
    rig.grid.setLaneAt ({ 640.0f, 10.0f });   // outside the grid
    EXPECT_EQ ((int) rig.shown().ratchets[31], 1);
}

TEST (StepGrid, EditsGoToTheEditSceneOnly)
{
    GridRig rig (true);
    rig.sequencer.selectedScene = 5;
    test::OnDesktop shown (rig.grid);
    test::MouseDriver mouse (rig.grid);
    mouse.click (rig.cell (6));
    rig.grid.lane = StepGrid::ratchetLane;
    // x = 130 falls in cell 6, and y = 3 gives v = 1 - 1 / 40 = 0.975, so 4 ratchets.
    rig.grid.setLaneAt ({ 130.0f, 3.0f });
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
    {
        const auto& r = rig.sequencer.ownedScene (scene).rows[0];
        EXPECT_EQ (r.steps[6], scene == 5 ? 1.0f : 0.0f) << scene;
        EXPECT_EQ ((int) r.ratchets[6], scene == 5 ? 4 : 1) << scene;
    }
}

TEST (StepGrid, PatternMenuOpensAtThePointerAndAnswersTheRow)
{
    GridRig rig (true);
    test::OnDesktop shown (rig.grid);
    test::MouseDriver mouse (rig.grid);
    juce::Component* target = nullptr;
    juce::Rectangle<int> area;
    std::function<void (int)> answer;
    interceptPlacedContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component& t, juce::Rectangle<int> a,
                                                std::function<void (int)> done) {
        target = &t;
        area = a;
        answer = std::move (done);
    });
    for (const auto p : { rig.cell (25, 30.0f), rig.cell (2, 8.0f) })
    {
        // Cleared so that each click has to deliver its own rectangle.
        area = {};
        mouse.click (p, juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (target, &rig.grid);
        EXPECT_EQ (area.getPosition(), rig.grid.localPointToGlobal (p).roundToInt()) << p.toString();
        EXPECT_FALSE (area.isEmpty());
    }
    interceptContextMenusForTesting ({});
    ASSERT_TRUE (answer != nullptr);
    // Runs the callback kept from the second click, as if the user had chosen the fill item.
    answer (patternTools::fillItem);
    EXPECT_EQ (rig.steps (3), (std::vector<float> { 1, 1, 1 }));
}

TEST (StepGrid, CellsBeyondTheLengthAndMutedRowsAreDimmed)
{
    GridRig rig (true, 12);
    // A pure red accent lets the red channel alone measure how bright a cell is drawn.
    rig.grid.getProperties().set ("accent", (int) 0xffff0000);
    auto r = rig.shown();
    r.steps[2] = 1.0f;
    r.steps[14] = 1.0f;
    rig.sequencer.setPattern (0, r, -1);
    test::Snapshot lit (rig.grid);
    // These points lie in cell 2 (on, inside the length), cell 14 (on, beyond it) and cell 3
    // (off).
    const auto inside = lit.at (50.0f, 22.0f), beyond = lit.at (290.0f, 22.0f), offCell = lit.at (70.0f, 22.0f);
    EXPECT_GT (inside.getRed(), 200);
    EXPECT_LT (beyond.getRed(), inside.getRed());
    EXPECT_TRUE (test::coloursNear (offCell, juce::Colour (0xff2a2c36)));

    r.muted = true;
    rig.sequencer.setPattern (0, r, -1);
    test::Snapshot muted (rig.grid);
    EXPECT_LT (muted.at (50.0f, 22.0f).getRed(), inside.getRed());
}
} // namespace
} // namespace tolvar::ui
