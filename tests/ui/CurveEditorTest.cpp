/*
 * Drives the envelope curve editor with simulated mouse gestures and menu choices, and checks the
 * resulting nodes together with the undo history. CurveRig supplies a processor and an editor on
 * one envelope: tests set parameters, place a starting curve, let the timers settle, act, then
 * read the nodes back through the editor. Settling before acting matters, because parameter writes
 * would otherwise turn up among the counted undo steps. Other tests call the grid, shape and
 * clipboard helpers directly with worked numbers. The last one renders the editor and checks
 * single pixels in draw and trace modes.
 */
#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/CurveEditor.h"
#include "ui/CurveGrid.h"
#include "ui/CurveShapes.h"
#include "ui/EnvelopeClipboard.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using Node = SlotEnvelope::Node;
using Nodes = std::vector<Node>;

// Envelope A of slot 0 in a 412 x 212 editor: the plot is 400 x 200 from (6, 6).
struct CurveRig
{
    // Clears whatever history building the processor left, so canUndo starts out false. The fixed
    // size makes plot positions predictable: x 0.25 is 100 pixels into the 400 pixel wide plot.
    CurveRig()
    {
        processor.undoManager.clearUndoHistory();
        editor.setSize (412, 212);
    }

    // Takes the value in the parameter's own units and converts it to the 0 to 1 range the host
    // call expects. A wrong name fails the test, but the ASSERT leaves only this helper.
    void set (const juce::String& name, float value)
    {
        auto* p = processor.parameters.getParameter (prefix + name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // The tree writes parameter changes into its state (and the undo history) on its own timer.
    void settle()
    {
        // Pumping first lets the pending parameter writes reach the undo history; clearing then
        // removes them. In the other order they could arrive after the clear and be counted as
        // edits.
        test::pump (120);
        processor.undoManager.clearUndoHistory();
    }

    // Writes straight to the envelope and adds no undo step, so a test can place its starting
    // curve without disturbing the history.
    void setCurve (const Nodes& nodes) { envelope().setNodes (nodes.data(), (int) nodes.size()); }
    SlotEnvelope& envelope() { return processor.modulation.envelope (0); }
    Nodes nodes() const { return editor.readNodes(); }
    juce::Point<float> at (float x, float y) const { return editor.pointOf (x, y); }
    juce::String undoName() { return processor.undoManager.getUndoDescription(); }
    // Counts steps by undoing everything, then redoes the same number, so curve and history end as
    // they were found. Parameters and nodes do pass through their older states on the way.
    int undoSteps()
    {
        int steps = 0;
        auto& undo = processor.undoManager;
        while (undo.canUndo())
        {
            undo.undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            undo.redo();
        return steps;
    }

    // The order of these members matters: the editor is built from the processor and the prefix,
    // so both must come first. Destruction runs in reverse, so the editor goes before the envelope
    // and lock it was given.
    TolvarAudioProcessor processor;
    juce::String prefix = pid::slotEnvPrefix (0, 0);
    CurveEditor editor { processor.modulation.envelope (0), processor.parameters, prefix, &processor.modulation.getEditLock() };
};

// Compares node by node in order, with a small tolerance for the floats and an exact match for the
// type. The size check returns before an index could run past the shorter list.
void expectSame (const Nodes& actual, const Nodes& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 1.0e-5) << what << " node " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 1.0e-5) << what << " node " << i;
        EXPECT_NEAR (actual[i].curve, expected[i].curve, 1.0e-5) << what << " node " << i;
        EXPECT_EQ (actual[i].type, expected[i].type) << what << " node " << i;
    }
}

// Press at one point, drag through the others and release at the last.
void dragPath (test::MouseDriver& mouse, juce::Point<float> from, std::initializer_list<juce::Point<float>> through)
{
    // The pointer is moved to the start before the press, as a real mouse would be. The list of
    // further points must not be empty, because the release reads its last element.
    mouse.move (from);
    mouse.press (from);
    for (const auto p : through)
        mouse.drag (p);
    mouse.release (*(through.end() - 1));
}

// The fields are x, y, curve and type. Curve and type belong to the segment that starts at the
// node, so those of the last node shape nothing.
const Nodes triangle { { 0, 0, 0, 0 }, { 0.5f, 1, 0, 0 }, { 1, 0, 0, 0 } };

TEST (CurveEditor, ClickAddsNoUndoStepAndADragExactlyOneThatUndoesAndRedoes)
{
    CurveRig rig;
    // Snapping is off so that the dragged node lands at the pointer and not on a grid line.
    rig.set ("gridSnap", 0.0f);
    rig.setCurve (triangle);
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();

    mouse.click (rig.at (0.5f, 1.0f));
    EXPECT_FALSE (rig.processor.undoManager.canUndo());

    // Two drag positions within one press still have to make a single undo step, and only the last
    // position counts.
    dragPath (mouse, rig.at (0.5f, 1.0f), { rig.at (0.6f, 0.8f), rig.at (0.25f, 0.5f) });
    expectSame (rig.nodes(), { { 0, 0, 0, 0 }, { 0.25f, 0.5f, 0, 0 }, { 1, 0, 0, 0 } }, "dragged");
    EXPECT_EQ (rig.undoName(), "Move envelope point");
    EXPECT_EQ (rig.undoSteps(), 1);

    rig.processor.undoManager.undo();
    expectSame (rig.nodes(), triangle, "undone");
    // Checks the envelope's own editCurve besides the editor's reading of it, so an undo must
    // reach both. Only the first three nodes belong to the triangle.
    expectSame (Nodes (rig.envelope().editCurve.nodes.begin(), rig.envelope().editCurve.nodes.begin() + 3), triangle, "published");
    rig.processor.undoManager.redo();
    expectSame (rig.nodes(), { { 0, 0, 0, 0 }, { 0.25f, 0.5f, 0, 0 }, { 1, 0, 0, 0 } }, "redone");

    // End nodes move only up and down; an interior node stops 0.001 before its neighbour.
    dragPath (mouse, rig.at (0.0f, 0.0f), { rig.at (0.4f, 0.75f) });
    dragPath (mouse, rig.at (0.25f, 0.5f), { rig.at (1.0f, 0.5f) });
    // The first node took the level 0.75 but stayed at x 0 although the pointer went to 0.4. The
    // inner node was pulled to x 1 and stopped at 0.999, which keeps the nodes in order.
    expectSame (rig.nodes(), { { 0, 0.75f, 0, 0 }, { 0.999f, 0.5f, 0, 0 }, { 1, 0, 0, 0 } }, "bounded");
    // The redone first drag and the two bounded drags make three steps.
    EXPECT_EQ (rig.undoSteps(), 3);
}

TEST (CurveEditor, DoubleClickAddsAndDeletesInteriorNodesOnlyUpTo256)
{
    CurveRig rig;
    rig.set ("gridSnap", 1.0f);
    rig.set ("grid", 3.0f);   // 4 divisions
    rig.setCurve (triangle);
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();
    const auto doubleClick = [&] (juce::Point<float> p) { mouse.click (p); mouse.click (p); };

    doubleClick (rig.at (0.7f, 0.5f));   // snaps to the line at 0.75
    ASSERT_EQ (rig.nodes().size(), 4u);
    EXPECT_FLOAT_EQ (rig.nodes()[2].x, 0.75f);
    // The plot is 200 pixels high, so 0.003 is just over half a pixel.
    EXPECT_NEAR (rig.nodes()[2].y, 0.5f, 0.003f);
    EXPECT_EQ (rig.undoName(), "Add envelope point");

    // Double-clicking an end node neither deletes it nor adds another on top, so the count stays
    // at 4.
    doubleClick (rig.at (0.0f, 0.0f));
    doubleClick (rig.at (1.0f, 0.0f));
    EXPECT_EQ (rig.nodes().size(), 4u);
    doubleClick (rig.at (0.5f, 1.0f));
    ASSERT_EQ (rig.nodes().size(), 3u);
    EXPECT_EQ (rig.undoName(), "Delete envelope point");
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.nodes().size(), 4u);

    // Fills the curve to the limit with levels alternating between 0 and 1, spaced 1/255 apart.
    Nodes full;
    for (int i = 0; i < 256; ++i)
        full.push_back ({ (float) i / 255.0f, (float) (i % 2), 0, 0 });
    rig.setCurve (full);
    rig.set ("gridSnap", 0.0f);
    // This x equals 128/255, the place of node 128, whose level is 0. At level 0.2 the pointer is
    // 40 pixels away from that node, so the double-click asks for a new node, which the limit
    // refuses.
    doubleClick (rig.at (0.5f + 0.5f / 255.0f, 0.2f));
    EXPECT_EQ (rig.nodes().size(), 256u);
}

TEST (CurveEditor, TraceModesRefuseEveryEdit)
{
    CurveRig rig;
    rig.setCurve (triangle);
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();
    for (const float mode : { 1.0f, 3.0f, 4.0f })
    {
        rig.set ("mode", mode);
        // Without settling again, the mode change itself could show up as an undoable step and
        // fail the canUndo check below.
        rig.settle();
        ASSERT_TRUE (rig.editor.inTraceMode());
        dragPath (mouse, rig.at (0.5f, 1.0f), { rig.at (0.3f, 0.2f) });
        // Two clicks at one spot form a double-click, which would add a node in draw mode.
        mouse.click (rig.at (0.25f, 0.1f));
        mouse.click (rig.at (0.25f, 0.1f));
        expectSame (rig.nodes(), triangle, "trace mode");
        EXPECT_FALSE (rig.processor.undoManager.canUndo());
    }
}

TEST (CurveEditor, ShuffledGridLinesAndPencilSteps)
{
    const float lines[] = { 0.0f, 0.375f, 0.5f, 0.875f, 1.0f };
    for (int i = 0; i <= 4; ++i)
        EXPECT_FLOAT_EQ (curveGrid::line (i, 4, 1.0f), lines[i]) << i;
    // Each step is given as its start and end line, so steps alternate between long and short.
    // Position 1.0 has no step after it and belongs to the last one.
    const std::pair<float, std::pair<float, float>> steps[] = {
        { 0.1f, { 0.0f, 0.375f } }, { 0.4f, { 0.375f, 0.5f } }, { 0.6f, { 0.5f, 0.875f } }, { 0.9f, { 0.875f, 1.0f } }, { 1.0f, { 0.875f, 1.0f } },
    };
    for (const auto& [x, step] : steps)
        EXPECT_EQ (curveGrid::stepAt (x, 4, 1.0f), step) << x;
    EXPECT_FLOAT_EQ (curveGrid::nearestLine (0.25f, 2, 0.0f), 0.0f);   // equal distances: the first line wins
    // The neighbouring lines are 0.5 and 0.875, at distances 0.2 and 0.175, so the later one wins.
    // An unshuffled grid would give 0.75.
    EXPECT_FLOAT_EQ (curveGrid::nearestLine (0.7f, 4, 1.0f), 0.875f);
}

TEST (CurveEditor, LevelsSnapToTheScaleOnlyInPitchPolarity)
{
    CurveRig rig;
    rig.set ("gridSnap", 1.0f);
    rig.set ("grid", 3.0f);
    rig.setCurve (triangle);
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();
    struct Case { float polarity, scale; float wanted, level; };
    // In pitch polarity the full height spans 24 semitones with 0 at level 0.5. Level 0.61 is
    // (0.61 - 0.5) * 24 = 2.64 semitones, rounded to 3, which is level 0.625.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.61f, 0.61f },                  // unipolar: free even with snap on
        { 1.0f, 1.0f, 0.61f, 0.61f },
        { 2.0f, 0.0f, 0.61f, 3.0f / 24.0f + 0.5f },    // chromatic: 2.64 semitones become 3
    };
    for (const auto& c : cases)
    {
        rig.set ("polarity", c.polarity);
        rig.set ("scale", c.scale);
        // Puts the middle node back at its start, since the previous case dragged it away and the
        // next drag presses at (0.5, 1).
        rig.setCurve (triangle);
        dragPath (mouse, rig.at (0.5f, 1.0f), { rig.at (0.3f, c.wanted) });
        EXPECT_FLOAT_EQ (rig.nodes()[1].x, 0.25f) << c.polarity;   // x snaps to the grid in every polarity
        EXPECT_NEAR (rig.nodes()[1].y, c.level, 0.003f) << c.polarity;
    }
}

TEST (CurveEditor, BendingACurveSegmentPutsItsMiddleAtThePointer)
{
    // A middle halfway between the two end levels needs no bend, and the amount must be exactly 0.
    EXPECT_EQ (curveShapes::bendThrough (0.0f, 1.0f, 0.5f), 0.0f);
    for (const float level : { 0.75f, 0.2f, 0.9f })
    {
        const float amount = curveShapes::bendThrough (0.0f, 1.0f, level);
        // On a rising segment a middle above 0.5 gives a positive amount and one below gives a
        // negative amount.
        EXPECT_EQ (amount > 0.0f, level > 0.5f) << level;
        const Nodes bent { { 0, 0, amount, 0 }, { 1, 1, 0, 0 } };
        EXPECT_NEAR (curveShapes::evalAt (bent, 0.5f), level, 0.02f) << level;
    }

    CurveRig rig;
    rig.setCurve ({ { 0, 0, 0, 0 }, { 1, 1, 0, 0 } });
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();
    // No node lies under the press at (0.5, 0.5), so the drag takes hold of the segment and bends
    // it upwards.
    dragPath (mouse, rig.at (0.5f, 0.5f), { rig.at (0.5f, 0.75f) });
    EXPECT_GT (rig.nodes()[0].curve, 0.0f);
    EXPECT_EQ (rig.undoName(), "Bend envelope");
}

TEST (CurveEditor, PencilPaintsOneFlatBlockPerGridStepAndRepeatsExactly)
{
    CurveRig rig;
    rig.set ("grid", 3.0f);
    rig.set ("shuffle", 0.0f);
    rig.setCurve ({ { 0, 0, 0, 0 }, { 1, 1, 0, 0 } });
    test::OnDesktop shown (rig.editor);
    test::MouseDriver mouse (rig.editor);
    rig.settle();
    rig.editor.setPencil (true);

    mouse.click (rig.at (0.3f, 0.8f));
    const auto once = rig.nodes();
    // With 4 divisions, x 0.3 falls in the step from 0.25 to 0.5. The block is flat at 0.8, and
    // the nodes at 0.249 and 0.5 keep the old ramp outside it. The 0.001 gaps stand in for
    // vertical edges, because nodes need increasing x.
    expectSame (once, { { 0, 0, 0, 0 }, { 0.249f, 0.249f, 0, 0 }, { 0.25f, 0.8f, 0, 0 }, { 0.499f, 0.8f, 0, 0 }, { 0.5f, 0.5f, 0, 0 }, { 1, 1, 0, 0 } },
                "painted");
    EXPECT_EQ (rig.undoName(), "Paint envelope");
    mouse.click (rig.at (0.3f, 0.8f));
    expectSame (rig.nodes(), once, "painted again");
    // The second click produced the same list, so it must not add a step of its own.
    EXPECT_EQ (rig.undoSteps(), 1);

    // At the node cap a block that needs more nodes is refused; one that replaces nodes still applies.
    Nodes crowded;
    // Packs 255 nodes between x 0 and 254/2550, about 0.0996, and with the end node below reaches
    // 256. A block from 0.5 to 0.625 covers no node and can only add some. One from 0 to 0.0625
    // covers nodes 0 to 159, so the list shrinks.
    for (int i = 0; i < 255; ++i)
        crowded.push_back ({ (float) i / 2550.0f, 0.5f, 0, 0 });
    crowded.push_back ({ 1, 0.5f, 0, 0 });
    EXPECT_FALSE (curveShapes::paintedBlock (crowded, 0.5f, 0.625f, 1.0f).has_value());
    const auto replaced = curveShapes::paintedBlock (crowded, 0.0f, 0.0625f, 1.0f);
    ASSERT_TRUE (replaced.has_value());
    EXPECT_LT (replaced->size(), crowded.size());
}

TEST (CurveEditor, TransactionsOfTheMenusAndSameListsLeaveNoStep)
{
    CurveRig rig;
    const Nodes decay = curveShapes::readyMade (7);
    rig.setCurve (decay);

    rig.editor.menuChosen (4, std::nullopt);
    expectSame (rig.nodes(), { { 0, 0, -0.5f, 0 }, { 1, 1, 0, 0 } }, "mirrored");
    EXPECT_EQ (rig.undoName(), "Mirror envelope");
    rig.editor.menuChosen (4, std::nullopt);
    expectSame (rig.nodes(), decay, "mirrored back");

    rig.editor.menuChosen (3, std::nullopt);
    EXPECT_EQ (rig.undoName(), "Invert envelope");
    // Mirroring and inverting both turn the falling decay into a rise from 0 to 1, and they differ
    // in the bend: -0.5 after mirroring, 0.5 after inverting.
    expectSame (rig.nodes(), { { 0, 0, 0.5f, 0 }, { 1, 1, 0, 0 } }, "inverted");

    rig.editor.menuChosen (2, rig.nodes());
    // The three steps are the two mirrors and the inversion.
    EXPECT_EQ (rig.undoSteps(), 3) << "pasting the same list adds nothing";
    rig.editor.menuChosen (2, triangle);
    EXPECT_EQ (rig.undoName(), "Paste envelope");
    expectSame (rig.nodes(), triangle, "pasted");

    // One segment menu choice: the item, the curve before it, the undo name it should leave and
    // the curve after it. An empty name means that no step is expected.
    struct Segment { int item; Nodes before; juce::String name; Nodes after; };
    // Items 1, 2 and 4 set the types 0, 1 and 2, and a real change of type resets the bend, to
    // -0.5 for type 1 and 0 for type 2. Choosing the type a segment already has keeps its bend of
    // 0.4. Item 3 returns to type 0 without a bend.
    const Segment segments[] = {
        { 2, { { 0, 0, 0, 0 }, { 1, 1, 0, 0 } }, "Envelope segment shape", { { 0, 0, -0.5f, 1 }, { 1, 1, 0, 0 } } },
        { 1, { { 0, 0, 0.4f, 0 }, { 1, 1, 0, 0 } }, {}, { { 0, 0, 0.4f, 0 }, { 1, 1, 0, 0 } } },
        { 4, { { 0, 0, 0.4f, 1 }, { 1, 1, 0, 0 } }, "Envelope segment shape", { { 0, 0, 0, 2 }, { 1, 1, 0, 0 } } },
        { 3, { { 0, 0, 0, 2 }, { 1, 1, 0, 0 } }, "Straighten envelope segment", { { 0, 0, 0, 0 }, { 1, 1, 0, 0 } } },
    };
    for (const auto& s : segments)
    {
        rig.setCurve (s.before);
        // Empties the history so that the undo name read below can come only from this choice.
        rig.processor.undoManager.clearUndoHistory();
        rig.editor.segmentMenuChosen (s.item, 0);
        expectSame (rig.nodes(), s.after, s.name.toRawUTF8());
        EXPECT_EQ (rig.undoName(), s.name);
    }
    // The curve has two nodes and so only segment 0; index 5 must change nothing.
    rig.editor.segmentMenuChosen (3, 5);   // a segment that is gone
    expectSame (rig.nodes(), { { 0, 0, 0, 0 }, { 1, 1, 0, 0 } }, "gone");
}

// Reports a failure when the id is not in the menu, so a missing item cannot pass as a disabled
// one. It searches the top level only and does not enter submenus.
bool enabled (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    ADD_FAILURE() << "no item " << id;
    return false;
}

TEST (CurveEditor, MenuItemsEnableByPolarityClipboardAndSegment)
{
    CurveRig rig;
    // Of the three polarities only 1, bipolar, offers the invert item.
    for (const auto& [polarity, invert] : { std::pair { 0.0f, false }, { 1.0f, true }, { 2.0f, false } })
    {
        rig.set ("polarity", polarity);
        EXPECT_EQ (enabled (rig.editor.buildMenu (std::nullopt), 3), invert) << polarity;
    }
    // The paste item depends on the nodes handed to buildMenu: none disables it, a list enables
    // it.
    EXPECT_FALSE (enabled (rig.editor.buildMenu (std::nullopt), 2));
    EXPECT_TRUE (enabled (rig.editor.buildMenu (triangle), 2));

    // Straightening is offered when it would have an effect: for a type 0 segment with a bend and
    // for type 2, but not for a straight type 0 segment or for type 1 without a bend.
    const std::pair<Nodes, bool> straighten[] = {
        { { { 0, 0, 0, 0 }, { 1, 1, 0, 0 } }, false },
        { { { 0, 0, 0, 1 }, { 1, 1, 0, 0 } }, false },
        { { { 0, 0, 0.3f, 0 }, { 1, 1, 0, 0 } }, true },
        { { { 0, 0, 0, 2 }, { 1, 1, 0, 0 } }, true },
    };
    for (const auto& [nodes, on] : straighten)
    {
        rig.setCurve (nodes);
        EXPECT_EQ (enabled (rig.editor.buildSegmentMenu (0), 3), on) << nodes[0].type << " " << nodes[0].curve;
    }
}

TEST (CurveEditor, CopyThenPasteThroughTheSystemClipboard)
{
    CurveRig rig;
    // Uses all three segment types with positive and negative bends, so a field lost in the text
    // form would show after pasting.
    const Nodes curve { { 0, 0.1f, 0.25f, 2 }, { 0.3f, 0.9f, -0.7f, 1 }, { 1, 0.4f, 0, 0 } };
    rig.setCurve (curve);
    rig.editor.menuChosen (1, std::nullopt);
    // Copying leaves the curve alone and must not add an undo step.
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
    rig.setCurve (triangle);
    const auto pasteable = envelopeClipboard::readSystemClipboard();
    ASSERT_TRUE (pasteable.has_value());
    rig.editor.menuChosen (2, pasteable);
    expectSame (rig.nodes(), curve, "pasted");

    // Numbers that are not finite must not reach a curve. The reader still returns a list for this
    // text, but every value in it has to be finite. The test overwrites the system clipboard.
    juce::SystemClipboard::copyTextToClipboard ("TolvarEnvelope:nan,0,0;inf,1,0");
    const auto hostile = envelopeClipboard::readSystemClipboard();
    ASSERT_TRUE (hostile.has_value());
    for (const auto& n : *hostile)
        EXPECT_TRUE (std::isfinite (n.x) && std::isfinite (n.y) && std::isfinite (n.curve));
}

TEST (CurveShapes, RandomStepsFollowTheShuffledGridAndRandomCurvesTheirRecipe)
{
    juce::Random random (11);
    // At 64 divisions the result falls back to 8 equal steps and ignores the shuffle. Each step
    // has a start and an end node of the same level, hence 16 nodes.
    const auto wide = curveShapes::randomSteps (64, 1.0f, random);
    ASSERT_EQ (wide.size(), 16u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ (wide[(size_t) i * 2].x, (float) i / 8.0f) << i;   // 64 divisions: 8 plain steps
        EXPECT_EQ (wide[(size_t) i * 2].y, wide[(size_t) i * 2 + 1].y) << i;
    }
    EXPECT_EQ (wide.back().x, 1.0f);

    const auto shuffled = curveShapes::randomSteps (16, 1.0f, random);
    ASSERT_EQ (shuffled.size(), 32u);
    // Half of one 1/16 step. Step 1 therefore starts at 0.0625 + 0.03125 = 0.09375, while step 2,
    // an even line, stays at 0.125.
    const float half = 1.0f / 32.0f;
    EXPECT_FLOAT_EQ (shuffled[2].x, 1.0f / 16.0f + half);            // step 1 starts half a step late
    EXPECT_FLOAT_EQ (shuffled[1].x, 1.0f / 16.0f + half - 0.001f);   // and step 0 ends there
    EXPECT_FLOAT_EQ (shuffled[4].x, 2.0f / 16.0f);

    // Two generators with the same seed give the same numbers, so reference replays the draws that
    // randomCurve makes. The calls below must keep its order, as one extra or swapped draw changes
    // every later value.
    juce::Random seeded (5), reference (5);
    const auto curve = curveShapes::randomCurve (false, 16, 0.0f, seeded);
    // Gives 1 to 4 inner nodes; the two end nodes come on top.
    const int inner = reference.nextInt (4) + 1;
    ASSERT_EQ ((int) curve.size(), inner + 2);
    EXPECT_FLOAT_EQ (curve.front().y, reference.nextFloat());
    std::vector<float> positions;
    // All positions are drawn before the inner levels and bends, and lie between 0.1 and 0.9. They
    // are sorted afterwards, so levels go to the nodes from left to right.
    for (int i = 0; i < inner; ++i)
        positions.push_back (reference.nextFloat() * 0.8f + 0.1f);
    std::sort (positions.begin(), positions.end());
    for (int i = 0; i < inner; ++i)
    {
        EXPECT_FLOAT_EQ (curve[(size_t) i + 1].x, positions[(size_t) i]);
        EXPECT_FLOAT_EQ (curve[(size_t) i + 1].y, reference.nextFloat());
        EXPECT_FLOAT_EQ (curve[(size_t) i + 1].curve, reference.nextFloat() - 0.5f);
    }
    EXPECT_EQ (curve.back().x, 1.0f);
    EXPECT_FLOAT_EQ (curve.back().y, reference.nextFloat());
    // The bend of the first node is drawn last, after the level of the end node.
    EXPECT_FLOAT_EQ (curve.front().curve, reference.nextFloat() - 0.5f);
}
} // namespace
} // namespace tolvar::ui

namespace tolvar::ui
{
namespace
{
TEST (CurveEditor, DrawsNodesInDrawModeAndOnlyTheTraceInTraceModes)
{
    CurveRig rig;
    rig.editor.getProperties().set ("accent", (int) 0xffff0000);
    rig.setCurve (triangle);
    const auto peak = rig.at (0.5f, 1.0f);
    // A spot 1.5 pixels inside the left edge at half height, away from the triangle's line, where
    // only the centre guide can leave colour.
    const auto guide = rig.at (0.0f, 0.5f) + juce::Point<float> (1.5f, 0.0f);

    test::Snapshot drawn (rig.editor);
    EXPECT_TRUE (test::coloursNear (drawn.at (peak.x, peak.y), juce::Colour (0xff2a2c36)));
    EXPECT_EQ (drawn.at (guide.x, guide.y).getAlpha(), 0) << "no centre guide in unipolar";

    rig.set ("polarity", 1.0f);
    rig.set ("mode", 1.0f);
    rig.editor.poll();
    rig.editor.poll();
    test::Snapshot traced (rig.editor);
    // The peak of the stored curve must no longer show its node in a trace mode.
    EXPECT_FALSE (test::coloursNear (traced.at (peak.x, peak.y), juce::Colour (0xff2a2c36)));
    EXPECT_GT (traced.at (guide.x, guide.y).getAlpha(), 0) << "the bipolar centre guide";
    // Samples half a pixel above the dot's centre and allows a colour difference of 40, because
    // the dot's edge blends with what lies beneath.
    const auto dot = rig.at (1.0f, 0.0f);   // the output dot at the right edge, output 0
    EXPECT_TRUE (test::coloursNear (traced.at (dot.x, dot.y - 0.5f), juce::Colour (0xffff0000), 40));
}
} // namespace
} // namespace tolvar::ui
