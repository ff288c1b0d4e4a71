/*
 * Exercises the routing page from parameters up to pixels: route values become spans, spans become
 * geometry and hit targets, and clicks, drags and menu answers write parameters back as undo
 * steps. RoutingRig drives one live editor and returns it to a known routing with a clean undo
 * history between cases, because the tests reuse a rig for many cases. Parameters are written
 * directly, so the view must re-read them before its spans are checked. Slots count from 0 in the
 * code and from 1 in the texts a user sees.
 */
#include "support/EditorRig.h"
#include "ui/ActionCursor.h"
#include "ui/ChainView.h"
#include "ui/CrossoverPanel.h"
#include "ui/MenuShow.h"
#include "ui/ModulationMenu.h"
#include "ui/RoutingView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tolvar
{
namespace
{
using Target = ui::RoutingView::Target;
using RV = ui::RoutingView;

juce::String branchID (int slot) { return "route." + juce::String (slot) + ".branch"; }
juce::String startID (int slot) { return "route." + juce::String (slot) + ".start"; }

// The editor on screen at its design size, showing the routing page.
struct RoutingRig : test::EditorRig
{
    // The members below are ready before this body runs, so the editor is already on the desktop
    // when its page changes. The pump gives the message loop time to lay the page out before a
    // test asks for coordinates.
    RoutingRig()
    {
        chain.setPage (ui::ChainView::routingPage);
        test::pump (20);
    }

    // Takes the value in the parameter's own units, such as a branch number or dB, and converts it
    // to the 0 to 1 range that the notifying setter expects.
    void put (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Branches for slots 0..8 (and optional start flags), written past the undo history.
    void route (std::array<int, 9> branches, const std::vector<int>& starts = {})
    {
        // Writes the full set of nine slots and clears their start flags, so nothing survives from
        // the previous case. A shorter initialiser leaves the remaining slots at 0, the main line.
        // Split modes, levels and crossovers are not touched and do carry over.
        for (int n = 0; n < 9; ++n)
        {
            put (branchID (n), (float) branches[(size_t) n]);
            put (startID (n), 0.0f);
        }
        // The flags go in after the loop, which would otherwise clear them again.
        for (auto n : starts)
            put (startID (n), 1.0f);
        settle();
    }

    // Order matters: the pending parameter values are flushed into the trees first, without an
    // undo step, and then the history is emptied. Only after that do the view and the chain
    // re-read the state, so a following edit is the first thing undo can see.
    void settle()
    {
        processor.writeTreesWithoutUndo();
        processor.undoManager.clearUndoHistory();
        view.readState();
        chain.poll();
    }

    // A snapshot in real units of the values a routing edit could touch, including effect types.
    // Comparing whole snapshots also catches a write to a parameter the test did not expect to
    // change.
    std::map<juce::String, float> routingValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (p))
            {
                const auto id = withId->getParameterID();
                if (id.startsWith ("route.") || id.startsWith ("split.") || id.endsWith (".type"))
                    values[id] = withId->convertFrom0to1 (withId->getValue());
            }
        return values;
    }

    // Turns a point in the view's own coordinates into the one the mouse driver needs; node and
    // lane positions are in view coordinates.
    juce::Point<float> at (juce::Point<float> local) { return mouse.pointOf (view, local); }

    // The references are bound to parts of the editor the base rig owns. The desktop holder is
    // declared before the mouse driver, so it is set up first and torn down last.
    ui::ChainView& chain = editor->chainView;
    ui::RoutingView& view = *editor->routingView;
    test::OnDesktop onDesktop { *editor };
    test::MouseDriver mouse { *editor };
};

// A span is the first slot, the last slot and the number of branches. Neighbouring slots with a
// non-zero branch form one span unless a start flag cuts them apart.
TEST (RoutingModel, SplitsFromBranchesAndStartFlags)
{
    RoutingRig rig;
    struct Case
    {
        const char* name;
        std::array<int, 9> branches;
        std::vector<int> starts;
        std::vector<routing::Span> spans;
    };
    // In "1 1 0 2", slots 0 and 1 share a span, the 0 at slot 2 ends it, and slot 3 stands alone.
    // Both spans report two branches although one lane in each is empty: two is the minimum, and a
    // slot on branch 3 raises it to three. In the last case the flags on slots 0 and 3 are
    // redundant, since a span starts there anyway.
    const Case cases[] = {
        { "all on the main line", {}, {}, {} },
        { "1 1 0 2", { 1, 1, 0, 2 }, {}, { { 0, 1, 2 }, { 3, 3, 2 } } },
        { "start flag splits neighbours", { 0, 0, 0, 0, 1, 2 }, { 5 }, { { 4, 4, 2 }, { 5, 5, 2 } } },
        { "branch 3 makes three", { 1, 3 }, {}, { { 0, 1, 3 } } },
        { "start after the main line or on slot 0 changes nothing", { 1, 1, 0, 1, 1 }, { 0, 3 }, { { 0, 1, 2 }, { 3, 4, 2 } } },
    };
    for (const auto& c : cases)
    {
        rig.route (c.branches, {});
        for (auto n : c.starts)
            rig.put (startID (n), 1.0f);
        // The flags were written after route() had already refreshed the view, so it has to read
        // the state again here.
        rig.view.readState();
        EXPECT_EQ (rig.view.getSpans(), c.spans) << c.name;
        size_t branches = 0;
        for (size_t i = 0; i < c.spans.size(); ++i)
        {
            // There is one level per branch but one mode per span. For "1 1 0 2" that makes 2 + 2
            // = 4 levels and 2 modes.
            branches += (size_t) c.spans[i].branches;
            for (int n = c.spans[i].first; n <= c.spans[i].last; ++n)
                EXPECT_EQ (rig.view.getSpanOf()[(size_t) n], (int) i) << c.name;
        }
        EXPECT_EQ (rig.view.getLevels().size(), branches) << c.name;
        EXPECT_EQ (rig.view.getModes().size(), c.spans.size()) << c.name;
    }
}

// Each case sets up a routing, runs one edit, and compares the whole snapshot with the old one
// overlaid by the listed writes. It then checks the undo name, that there is exactly one step, the
// resulting spans, and that undo and redo restore both sides exactly.
TEST (RoutingModel, EditsWriteTheirParametersAsOneNamedStep)
{
    RoutingRig rig;
    auto& view = rig.view;
    using Writes = std::vector<std::pair<juce::String, float>>;
    // The values a split that starts at slot 3 must have after it is created. The first case sets
    // one of these levels to -9 beforehand to show that a new split does not inherit what an
    // earlier one left at the same slot.
    const Writes splitThreeDefaults = { { "split.3.mode", 0.0f }, { "split.3.level.0", 0.0f }, { "split.3.level.1", 0.0f },
                                        { "split.3.level.2", 0.0f }, { "split.3.crossover.0", 200.0f }, { "split.3.crossover.1", 2500.0f } };
    const auto with = [] (Writes a, const Writes& b) { a.insert (a.end(), b.begin(), b.end()); return a; };
    // Clears the start flag along with setting the branch, so a stale flag inside the range cannot
    // cut the new span in two.
    const auto onBranch = [] (int from, int to, int b) {
        Writes w;
        for (int n = from; n <= to; ++n)
            w.insert (w.end(), { { branchID (n), (float) b }, { startID (n), 0.0f } });
        return w;
    };
    struct Case
    {
        const char* name;
        std::array<int, 9> branches;
        std::vector<int> starts;
        Writes levels;   // set before the edit
        std::function<void()> edit;
        const char* step;
        Writes expected;
        std::vector<routing::Span> spans;
    };
    // Start flags keep neighbours apart: splitting after 2 in front of a split at 5 flags slot 5,
    // and splitting right behind {1, 2} flags slot 3. An emptied lane closes up: with slots 2, 3,
    // 4 on lanes 1, 2, 3, moving slot 2 to lane 3 leaves lane 1 empty, so slot 3 becomes 1, slots
    // 2 and 4 become 2, and the levels -6 and -12 shift down with them. The step name uses the
    // final number, branch 2. If a move leaves just one lane in use, the span goes back to the
    // main line as "Join".
    const Case cases[] = {
        { "split after 2", {}, {}, { { "split.3.level.1", -9.0f } }, [&] { view.splitAfter (2); }, "Split",
          with (onBranch (3, 8, 1), splitThreeDefaults), { { 3, 8, 2 } } },
        { "split after 2 before a split", { 0, 0, 0, 0, 0, 1 }, {}, {}, [&] { view.splitAfter (2); }, "Split",
          with (with (onBranch (3, 4, 1), { { startID (5), 1.0f } }), splitThreeDefaults), { { 3, 4, 2 }, { 5, 5, 2 } } },
        { "split after 2 when 2 ends a split", { 0, 1, 1 }, {}, {}, [&] { view.splitAfter (2); }, "Split",
          with ({ { branchID (3), 1.0f }, { startID (3), 1.0f } }, with (onBranch (4, 8, 1), splitThreeDefaults)),
          { { 1, 2, 2 }, { 3, 8, 2 } } },
        { "new branch from 3", {}, {}, {}, [&] { view.branchOff (3); }, "Move to a new branch",
          with ({ { branchID (3), 2.0f }, { startID (3), 0.0f } }, with (onBranch (4, 8, 1), splitThreeDefaults)), { { 3, 8, 2 } } },
        { "new branch from 8", {}, {}, {}, [&] { view.branchOff (8); }, "Move to a new branch",
          { { branchID (8), 2.0f }, { startID (8), 0.0f } }, { { 8, 8, 2 } } },
        { "three lanes, 2 to lane 3", { 0, 0, 1, 2, 3 }, {}, { { "split.2.level.1", -6.0f }, { "split.2.level.2", -12.0f } },
          [&] { view.moveToLane (2, 3); }, "Move to branch 2",
          { { branchID (2), 2.0f }, { branchID (3), 1.0f }, { branchID (4), 2.0f }, { "split.2.level.0", -6.0f }, { "split.2.level.1", -12.0f } },
          { { 2, 4, 2 } } },
        { "one lane left joins", { 0, 0, 1, 2, 2 }, {}, {}, [&] { view.moveToLane (2, 2); }, "Join", onBranch (2, 4, 0), {} },
        { "onto the empty branch", { 0, 0, 0, 1, 1, 1, 1, 1, 1 }, {}, {}, [&] { view.moveToLane (5, 2); }, "Move to branch 2",
          { { branchID (5), 2.0f } }, { { 3, 8, 2 } } },
        { "a lone slot to its empty branch", { 0, 0, 0, 1 }, {}, {}, [&] { view.moveToLane (3, 2); }, "Join", onBranch (3, 3, 0), {} },
        { "a new third branch", { 0, 0, 1, 2, 2 }, {}, {}, [&] { view.moveToLane (3, 3); }, "Move to branch 3",
          { { branchID (3), 3.0f } }, { { 2, 4, 3 } } },
        { "join here", { 0, 0, 1, 1, 2, 1, 1 }, {}, {}, [&] { view.joinAfter (3); }, "Join", onBranch (4, 6, 0), { { 2, 3, 2 } } },
        { "join the split", { 0, 0, 1, 2, 2 }, {}, {}, [&] { view.unsplit (0); }, "Join", onBranch (2, 4, 0), {} },
        { "split mode", { 0, 0, 1, 2 }, {}, {}, [&] { view.setSplitMode (2, 2); }, "Split mode", { { "split.2.mode", 2.0f } },
          { { 2, 3, 2 } } },
    };
    for (const auto& c : cases)
    {
        rig.route (c.branches);
        for (const auto& [id, v] : c.levels)
            rig.put (id, v);
        // Settling a second time drops the level writes from the history, so the count of one step
        // below belongs to the edit alone.
        rig.settle();
        const auto before = rig.routingValues();
        c.edit();
        const auto after = rig.routingValues();
        EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), c.step) << c.name;
        EXPECT_EQ (rig.processor.undoManager.getUndoDescriptions().size(), 1) << c.name;
        auto expected = before;
        for (const auto& [id, v] : c.expected)
            expected[id] = v;
        // Walks everything in the snapshot, not just the expected writes, so a stray change to
        // another slot or split fails as well.
        for (const auto& [id, v] : after)
            EXPECT_FLOAT_EQ (v, expected[id]) << c.name << ": " << id;
        EXPECT_EQ (view.getSpans(), c.spans) << c.name;

        rig.processor.undoManager.undo();
        EXPECT_EQ (rig.routingValues(), before) << c.name << ": undo";
        rig.processor.undoManager.redo();
        EXPECT_EQ (rig.routingValues(), after) << c.name << ": redo";
    }

    // A mode edit for a split that no longer starts at its slot writes nothing.
    rig.route ({ 0, 0, 1, 2 });
    const auto before = rig.routingValues();
    // The split here starts at slot 2, and slot 3 is only a member of it. Splits are addressed by
    // their first slot, so both the direct call and the menu answer have to find no split at 3 and
    // leave the history empty.
    view.setSplitMode (3, 1);
    view.splitMenuChosen (3, {}, 1001);
    EXPECT_EQ (rig.routingValues(), before);
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (RoutingGeometry, LayoutNumbersFromTheHeight)
{
    RoutingRig rig;
    // A second view, separate from the one in the editor, so its height can be set freely without
    // the window's layout interfering.
    ui::RoutingView view (rig.processor.parameters, rig.processor.modulation, &rig.processor.undoManager, &rig.chain);
    // Lane spacing stays between 40 and 80 at these heights. From 300 to 500 the spacing is
    // already at 80, so the 200 extra units move the main line down by half, from 74 to 174. At
    // 200 the line rests at 58 and lane 3 lies at 58 + 2 * 46 = 150; at 150 it lies at 58 + 2 * 40
    // = 138, still inside.
    for (auto [h, spacing, main] : { std::tuple { 300, 80.0f, 74.0f }, { 200, 46.0f, 58.0f }, { 150, 40.0f, 58.0f }, { 500, 80.0f, 174.0f } })
    {
        view.setSize (960, h);
        EXPECT_FLOAT_EQ (view.getLaneSpacing(), spacing) << h;
        EXPECT_FLOAT_EQ (view.getMainY(), main) << h;
    }
}

TEST (RoutingGeometry, ForksMergesAndLanes)
{
    RoutingRig rig;
    auto& view = rig.view;
    // The unit offsets below hold for this node distance only, so the test stops here if the
    // design size gives another.
    ASSERT_FLOAT_EQ (view.pitch(), 106.0f);
    const auto x = [&] (int n) { return view.nodeX (n); };

    rig.route ({ 0, 0, 0, 1, 2, 1 });   // {3, 5} after main-line slot 2, main line after it
    // A copy, not a reference: it is used again at the end of the test, after the view has been
    // given other routings.
    const auto sp = view.getSpans()[0];
    // The fork runs from 79.5 to 16 units left of slot 3's centre, 63.5 wide. The merge starts 32
    // units right of slot 5, where the level knob ends, and is 52 wide, which gives the 84.
    EXPECT_FLOAT_EQ (view.forkX (3), x (3) - 79.5f);
    EXPECT_FLOAT_EQ (view.forkWidth (sp), 63.5f);
    EXPECT_FLOAT_EQ (view.mergeWidth (sp), 52.0f);
    EXPECT_FLOAT_EQ (view.mergeX (sp), x (5) + 84.0f);
    const auto y = view.getMainY(), s = view.getLaneSpacing();
    // Outside the split lane 2 coincides with the main line, including exactly at the fork's start
    // and the merge's end, so the curves join without a step.
    for (auto px : { view.forkX (3) - 30.0f, view.forkX (3), view.mergeX (sp), view.mergeX (sp) + 10.0f })
        EXPECT_FLOAT_EQ (view.laneYAt (sp, 2, px), y) << px;
    // Lane 2 is fully down from the end of the fork to the start of the merge, both ends included.
    for (auto px : { view.forkX (3) + 63.5f, x (4), x (5) + 32.0f })
        EXPECT_FLOAT_EQ (view.laneYAt (sp, 2, px), y + s) << px;
    for (auto px : { 0.0f, x (4), 900.0f })
        EXPECT_FLOAT_EQ (view.laneYAt (sp, 1, px), y);

    rig.route ({ 0, 0, 0, 1, 2, 1, 1 }, { 6 });   // {3, 5} followed at once by {6, 6}
    // Both bends must fit in one gap between nodes, so the merge narrows from 52 to 25. It ends 32
    // + 25 = 57 units after slot 5, and the next fork starts 4 units later, at 61, which leaves a
    // short piece of main line between the two splits.
    EXPECT_FLOAT_EQ (view.mergeWidth (view.getSpans()[0]), 25.0f);
    EXPECT_FLOAT_EQ (view.forkX (6), x (5) + 32.0f + 25.0f + 4.0f);

    // At the view's ends the line stops 6 units inside, and the first fork and the last merge 3
    // units inside the line.
    rig.route ({ 1, 0, 0, 0, 0, 0, 0, 0, 1 });
    EXPECT_FLOAT_EQ (view.lineStartX(), 6.0f);
    EXPECT_FLOAT_EQ (view.forkX (0), 9.0f);
    EXPECT_FLOAT_EQ (view.lineEndX(), 954.0f);
    EXPECT_FLOAT_EQ (view.mergeX (view.getSpans()[1]), 951.0f);
    // The merge takes whatever width is left between the knob's right edge, 32 units after slot 8,
    // and its fixed end at 951.
    EXPECT_FLOAT_EQ (view.mergeWidth (view.getSpans()[1]), 951.0f - x (8) - 32.0f);

    // The lane path steps 1.5 units on the straight and shorter where the lane bends.
    const auto path = view.lanePath (sp, 2, x (3) - 100.0f, x (3));
    // The range starts 100 units before slot 3, ahead of the fork at 79.5, so the path has to
    // include the stretch on the main line as well. The hundredth allows for float rounding.
    EXPECT_TRUE (path.getBounds().getX() <= x (3) - 100.0f + 0.01f);
    // A range with no width gives a path of zero length, so a caller may pass equal ends.
    EXPECT_TRUE (view.lanePath (sp, 2, 10.0f, 10.0f).getLength() == 0.0f);
}

// Every node, knob, fork, merge and line end inside the view, for splits of two and three branches
// over every run of slots and for two splits in a row, at the smallest, design and largest window
// sizes and in the wide layout.
TEST (RoutingGeometry, EveryRoutingStaysInsideTheViewAtEveryWindowSize)
{
    RoutingRig rig;
    auto& view = rig.view;
    struct Routing
    {
        std::array<int, 9> branches {};
        std::vector<int> starts;
    };
    // Nine slots give 45 runs, each with two and three lanes, so 90 routings; the two added below
    // make 92, tried at seven window sizes.
    std::vector<Routing> routings;
    for (int first = 0; first < 9; ++first)
        for (int last = first; last < 9; ++last)
            for (int lanes : { 2, 3 })
            {
                Routing r;
                for (int n = first; n <= last; ++n)
                    r.branches[(size_t) n] = 1;
                // The last slot's branch sets the lane count, since the rest of the run is on
                // branch 1. A single slot that should give two lanes can stay on branch 1, as a
                // span has two branches at least.
                r.branches[(size_t) last] = first == last && lanes == 2 ? 1 : lanes;
                routings.push_back (r);
            }
    // These two cover splits that touch. The first gives {0, 3} and {4, 8}, the second gives {1,
    // 2}, {3, 5}, {6, 7} and {8, 8}, where merges and forks have the least room.
    routings.push_back ({ { 1, 2, 1, 2, 2, 1, 2, 1, 3 }, { 4 } });
    routings.push_back ({ { 0, 1, 2, 1, 3, 1, 2, 1, 2 }, { 3, 6, 8 } });

    for (auto [w, h] : { std::pair { 720, 501 }, { 960, 668 }, { 1200, 835 }, { 1600, 1113 }, { 900, 501 }, { 1600, 501 }, { 1600, 900 } })
    {
        rig.editor->setSize (w, h);
        ASSERT_TRUE (view.isVisible()) << w << " x " << h;
        const auto bounds = view.getLocalBounds().toFloat();
        const auto inside = [&] (juce::Rectangle<float> r) { return bounds.contains (r); };
        // The square around a circle; if the square is inside the view, the whole node or line end
        // is.
        const auto disc = [] (juce::Point<float> c, float radius) { return juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c); };
        for (const auto& r : routings)
        {
            rig.route (r.branches, r.starts);
            juce::String name;
            for (auto b : r.branches)
                name << b;
            SCOPED_TRACE (name + " at " + juce::String (w) + " x " + juce::String (h));
            EXPECT_TRUE (inside (disc ({ view.lineStartX(), view.getMainY() }, 5.0f)));
            EXPECT_TRUE (inside (disc ({ view.lineEndX(), view.getMainY() }, 5.0f)));
            for (int n = 0; n < 9; ++n)
                EXPECT_TRUE (inside (disc (view.nodeCentre (n), 12.0f))) << "node " << n + 1;
            for (const auto& sp : view.getSpans())
            {
                const auto x = view.nodeX (sp.last);
                EXPECT_GE (view.forkX (sp.first), view.lineStartX()) << "fork of " << sp.first + 1;
                // Strictly greater, because the knob ends 32 units after the last node and the
                // merge needs some width beyond it.
                EXPECT_GT (view.mergeX (sp), x + 32.0f) << "merge after " << sp.last + 1;
                EXPECT_LE (view.mergeX (sp), view.lineEndX()) << "merge after " << sp.last + 1;
                for (int b = 1; b <= sp.branches; ++b)
                {
                    // The knob's box is 18 units square, centred on its lane and 23 units right of
                    // the span's last node.
                    const juce::Rectangle<float> knob (x + 14.0f, view.laneY (b) - 9.0f, 18.0f, 18.0f);
                    EXPECT_TRUE (inside (knob)) << "knob " << b << " after " << sp.last + 1;
                    // Only later nodes can be in the way, as the knob sits to the right of its own
                    // span. It is checked against nodes on other lanes too, because positions
                    // change with the window.
                    for (int n = sp.last + 1; n < 9; ++n)
                        EXPECT_FALSE (knob.intersects (disc (view.nodeCentre (n), 12.0f))) << "knob " << b << " on node " << n + 1;
                }
            }
        }
    }
}

TEST (RoutingGeometry, DryTagsStandClearOfTheNodes)
{
    RoutingRig rig;
    auto& view = rig.view;
    const auto x = [&] (int n) { return view.nodeX (n); };

    // An effect on branch 1 only: the tag sits on lane 2 where the fork has nearly levelled.
    rig.put (pid::slotTypeID (3), (float) pid::Delay);
    // Slot 3 holds the only effect and is on branch 1, so branch 2 carries the unprocessed sound
    // and gets the tag. It is 24 by 14 units, centred on the lane, and starts 85 percent of the
    // way through the fork.
    rig.route ({ 0, 0, 0, 1, 1, 1 });
    const auto sp = view.getSpans()[0];
    EXPECT_EQ (view.dryTag (sp, 2), juce::Rectangle<float> (view.forkX (3) + 0.85f * view.forkWidth (sp),
                                                            view.laneY (2) - 7.0f, 24.0f, 14.0f));
    // Empties slot 3 again, so the cases below run on empty slots only.
    rig.put (pid::slotTypeID (3), 0.0f);

    struct Case
    {
        const char* what;
        std::array<int, 9> branches;
        std::initializer_list<int> starts;
    };
    const Case cases[] = {
        { "a new split of empty slots", { 0, 0, 0, 1, 1, 1 }, {} },
        { "an empty slot first on branch 2", { 0, 0, 0, 2, 1, 1 }, {} },
        { "a split right after another", { 0, 0, 0, 1, 2, 1, 1 }, { 6 } },
        { "a split from slot 1", { 1, 1, 0, 0, 0, 0, 0, 0, 0 }, {} },
    };
    for (const auto& c : cases)
    {
        rig.route (c.branches, c.starts);
        int tags = 0;
        for (const auto& span : view.getSpans())
            for (int b = 1; b <= span.branches; ++b)
            {
                // The pointer difference is the span's index, which knobLabel needs. It works only
                // because the loop variable refers to the element inside the view's own vector; a
                // copy would make the subtraction meaningless.
                if (view.knobLabel ((int) (&span - view.getSpans().data()), b) != "Dry")
                    continue;
                ++tags;
                const auto tag = view.dryTag (span, b);
                for (int n = 0; n < 9; ++n)
                {
                    // 26 units is a node of radius 12 plus one unit of clearance on each side.
                    const auto node = juce::Rectangle<float> (26.0f, 26.0f).withCentre (view.nodeCentre (n));
                    EXPECT_FALSE (tag.intersects (node)) << c.what << ": branch " << b << " over node " << n + 1;
                }
                // The tag may sit where the lane still bends, so its centre is compared with the
                // lane's height at that very x, not with the level part of the lane.
                EXPECT_NEAR (tag.getCentreY(), view.laneYAt (span, b, tag.getCentreX()), 1.0f) << c.what << ": branch " << b;
                EXPECT_GT (tag.getX(), span.first > 0 ? x (span.first - 1) : 0.0f) << c.what << ": branch " << b;
            }
        // Without this a case that produced no dry branch would pass without having tested
        // anything.
        EXPECT_GE (tags, 1) << c.what;
    }
}

TEST (RoutingHitTest, PointsToTargetsCursorsAndTooltips)
{
    RoutingRig rig;
    auto& view = rig.view;
    rig.put (pid::slotTypeID (3), (float) pid::Delay);
    rig.route ({ 0, 0, 0, 1, 1, 2 });   // one split {3, 5}; slot 5 on branch 2
    const auto x = [&] (int n) { return view.nodeX (n); };
    const auto y = view.getMainY(), y2 = view.laneY (2);
    const auto sp = view.getSpans()[0];
    const auto merge = view.mergeX (sp);

    // The cursors are held by address in the table, so they have to outlive it.
    const juce::MouseCursor normal, hand (juce::MouseCursor::DraggingHandCursor), updown (juce::MouseCursor::UpDownResizeCursor);
    struct Case
    {
        const char* name;
        juce::Point<float> p;
        Target target;
        const juce::MouseCursor* cursor;
        juce::String tooltip;   // a prefix
    };
    // The points probe the edges of the targets. A node is hit 14 units from its centre but not
    // 16, and a line or lane 7 units off but not 8. At 13 units right of slot 5 both the node and
    // the knob are in reach, and the knob wins. A join or line target carries the slot to the left
    // of the gap, the number that joinAfter and splitAfter take. Effect names are indexed by type
    // minus one, as type 0 is an empty slot.
    const Case cases[] = {
        { "a main-line node", { x (2), y }, { Target::slot, 2, -1 }, &hand, "Slot 3: empty. Drag down to split, or onto a slot to swap. Double-click to open." },
        { "a node in a split", { x (3) + 10.0f, y - 10.0f }, { Target::slot, 3, -1 }, &hand, "Slot 4: " + juce::String (pid::effectNames[pid::Delay - 1]) + ". Drag between branches" },
        { "a node on branch 2", { x (5), y2 + 14.0f }, { Target::slot, 5, -1 }, &hand, "Slot 6" },
        { "a level knob near a node", { x (5) + 13.0f, y }, { Target::level, 0, 1 }, &updown, "Parallel (Copy) split: branch 1 gets the whole sound, in parallel with the others. Level 0.00 dB." },
        { "the branch 2 level", { x (5) + 33.0f, y2 + 10.0f }, { Target::level, 0, 2 }, &updown, "Parallel (Copy) split: branch 2 gets the whole sound and leaves it dry." },
        { "inside a split", { x (3) + 53.0f, y }, { Target::joinPoint, 3, -1 }, &ui::joinCursor(), "Click to join the branches here." },
        { "inside a split, branch 2", { x (4) + 53.0f, y2 - 7.0f }, { Target::joinPoint, 4, -1 }, &ui::joinCursor(), "Click to join" },
        { "between the lanes", { x (3) + 53.0f, y + 40.0f }, {}, &normal, "" },
        { "the fork", { view.forkX (3) + 5.0f, y }, { Target::splitOpening, 0, -1 }, &ui::joinCursor(), "Click to join the branches back into one line." },
        { "the main line before the fork", { view.forkX (3) - 5.0f, y }, {}, &normal, "" },
        { "the merge", { merge - 10.0f, y }, { Target::splitClosing, 0, -1 }, &normal, "Right-click for the split's mode and crossovers." },
        { "right of the merge, off the lanes", { merge - 10.0f, y + 30.0f }, {}, &normal, "" },
        { "the line after the merge", { merge + 5.0f, y + 7.0f }, { Target::line, 5, -1 }, &ui::splitCursor(), "Split here: existing slots stay on top" },
        { "the line", { x (0) + 53.0f, y - 7.0f }, { Target::line, 0, -1 }, &ui::splitCursor(), "Split here" },
        { "off the line", { x (0) + 53.0f, y + 8.0f }, {}, &normal, "" },
        { "under a node", { x (1), y + 16.0f }, {}, &normal, "" },
        { "right of slot 9", { x (8) + 30.0f, y }, {}, &normal, "" },
    };
    for (const auto& c : cases)
    {
        const auto t = view.targetAt (c.p);
        EXPECT_EQ (t, c.target) << c.name << ": " << t.kind << " " << t.index << " " << t.branch;
        // The cursor follows the hovered target, so the hover has to be set before the cursor is
        // read.
        view.setHover (t);
        EXPECT_TRUE (view.getMouseCursor() == *c.cursor) << c.name;
        EXPECT_TRUE (view.tooltipFor (t).startsWith (c.tooltip)) << c.name << ": " << view.tooltipFor (t);
        // An empty prefix matches any text, so the cases that expect no tooltip need this second
        // check.
        EXPECT_EQ (view.tooltipFor (t).isEmpty(), c.tooltip.isEmpty()) << c.name;
    }

    // Shares by mode, and the two-branch modes' third branch.
    rig.route ({ 0, 0, 1, 2, 3 });
    for (auto [mode, b, share] : { std::tuple { 1, 2, "the mids" }, { 1, 3, "the highs" }, { 2, 3, "nothing (Mid/Side uses two branches)" },
                                   { 3, 1, "the left" }, { 3, 3, "nothing (Left/Right uses two branches)" } })
    {
        // The parameter is named after the split's first slot, while the target below uses the
        // span's index, 0. The view has to re-read the state before its texts show the new mode.
        rig.put ("split.2.mode", (float) mode);
        view.readState();
        // Including the full stop makes sure the whole share is matched, not just its beginning.
        EXPECT_TRUE (view.tooltipFor ({ Target::level, 0, b }).contains (juce::String ("gets ") + share + ".")) << view.tooltipFor ({ Target::level, 0, b });
    }
}

TEST (RoutingMenus, SplitMenuRevalidatesAndOpensTheCrossovers)
{
    RoutingRig rig;
    auto& view = rig.view;
    rig.route ({ 0, 0, 1, 2, 3 });
    // Writes a menu as text: a star marks a ticked item, a minus a disabled one, and a separator
    // shows up as an empty entry.
    const auto items = [] (const juce::PopupMenu& menu) {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text + (it.getItem().isTicked ? "*" : "") + (it.getItem().isEnabled ? "" : "-"));
        return texts;
    };
    // The menu is built from a span index and a branch, where -1 means no branch was clicked. The
    // answer goes to splitMenuChosen with the split's first slot instead, which can still be
    // checked if the routing has changed while the menu was open.
    auto plain = items (view.splitMenu (0, -1));
    // Crossovers are disabled in Copy mode; further down, once the mode is Frequency, the same
    // entry is enabled.
    EXPECT_EQ (plain.joinIntoString ("|"), "Split at slot 3|Copy*|Frequency|Mid/Side|Left/Right|Crossovers...-||Join the branches");
    // With a branch given, the menu also offers modulation sources for that branch's level. The
    // per-slot envelope is left out, as a split's level does not belong to a slot.
    const auto withLevel = items (view.splitMenu (0, 2));
    EXPECT_TRUE (withLevel.contains ("Branch 2 Level"));
    EXPECT_TRUE (withLevel.contains ("LFO 1"));
    EXPECT_FALSE (withLevel.contains ("Slot Env A"));

    // A right-click on the merge opens it; on a slot or the line nothing opens.
    int shown = 0;
    std::function<void (int)> answer;
    // The hook receives the menu instead of the screen, and the stored callback lets the test
    // answer it later. It captures locals by reference, so it is removed before the ASSERT that
    // could leave the function.
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) {
        ++shown;
        answer = std::move (done);
    });
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    rig.mouse.click (rig.at ({ view.nodeX (0), view.getMainY() }), right);
    rig.mouse.click (rig.at ({ view.nodeX (0) + 50.0f, view.getMainY() }), right);
    EXPECT_EQ (shown, 0);
    rig.mouse.click (rig.at ({ view.mergeX (view.getSpans()[0]) - 8.0f, view.getMainY() }), right);
    ui::interceptContextMenusForTesting ({});
    ASSERT_EQ (shown, 1);
    // Mode items answer with 1000 plus the mode, so 1001 selects mode 1, Frequency.
    answer (1001);
    EXPECT_EQ (rig.value ("split.2.mode"), 1.0f);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Split mode");
    EXPECT_EQ (items (view.splitMenu (0, -1))[5], "Crossovers...");

    // A long press on the merge opens the menu too.
    shown = 0;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component&, std::function<void (int)>) { ++shown; });
    // Makes the mouse events count as touches, so that the press below is handled as a finger's.
    ui::touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });
    const auto merge = rig.at ({ view.mergeX (view.getSpans()[0]) - 8.0f, view.getMainY() });
    rig.mouse.move (merge);
    rig.mouse.press (merge);
    // Fires the long-press timer by hand while the button is still down, so the test need not wait
    // for the real delay. The release comes afterwards, as it would with a finger.
    rig.editor->longPress->timerCallback();
    rig.mouse.release (merge);
    ui::touch::setTouchTest ({});
    ui::interceptContextMenusForTesting ({});
    EXPECT_EQ (shown, 1);

    // "Crossovers..." puts the split's panel in a call-out box.
    const auto findPanel = [&] () -> ui::CrossoverPanel* {
        for (auto* c : rig.editor->content.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                for (auto* inner : box->getChildren())
                    if (auto* panel = dynamic_cast<ui::CrossoverPanel*> (inner))
                        return panel;
        return nullptr;
    };
    view.splitMenuChosen (2, {}, 1100);
    // The box appears asynchronously, so the loop polls for up to 50 rounds of 10 ms and stops as
    // soon as the panel is found.
    for (int i = 0; i < 50 && findPanel() == nullptr; ++i)
        test::pump (10);
    ASSERT_NE (findPanel(), nullptr);
    // Three branches are separated by two crossovers, hence two rows.
    EXPECT_EQ (findPanel()->getRows().size(), 2u);
    EXPECT_EQ (findPanel()->getRows()[0]->id, pid::splitCrossoverID (2, 0));
    if (auto* box = dynamic_cast<juce::CallOutBox*> (findPanel()->getParentComponent()))
        box->dismiss();
    // Dismissing only asks the box to close; the pump lets that happen before the test goes on.
    test::pump (50);

    // Level modulation from the menu; a choice after the split went does nothing.
    view.splitMenuChosen (2, pid::splitLevelID (2, 1), 1);
    // Asserted rather than expected, because the next line indexes the first route.
    ASSERT_EQ (rig.processor.modulation.matrix().published()->routes.size(), 1u);
    EXPECT_EQ (rig.processor.modulation.matrix().published()->routes[0].dest, pid::splitLevelID (2, 1));
    // With no slot on a branch the split at slot 2 is gone. The answers that follow must be
    // dropped: the mode keeps the 1 set earlier and the history stays empty.
    rig.route ({});
    view.splitMenuChosen (2, {}, 1000);
    view.splitMenuChosen (2, {}, 1200);
    EXPECT_EQ (rig.value ("split.2.mode"), 1.0f);
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (CrossoverPanel, RowsAttachedToTheSplitsCrossovers)
{
    RoutingRig rig;
    // The height is 30 per row plus a margin of 8 above and below: 46 for one row, 76 for two. The
    // width adds up as 8 + 80 + 224 + 8 = 320.
    for (auto [branches, height, labels] : { std::tuple { 2, 46, "Crossover" }, { 3, 76, "Low / mid|Mid / high" } })
    {
        ui::CrossoverPanel panel (rig.processor.parameters, rig.processor.modulation, 4, branches);
        EXPECT_EQ (panel.getWidth(), 320);
        EXPECT_EQ (panel.getHeight(), height);
        juce::StringArray texts;
        for (const auto& row : panel.getRows())
            texts.add (row->label.getText());
        EXPECT_EQ (texts.joinIntoString ("|"), labels);
        for (size_t k = 0; k < panel.getRows().size(); ++k)
        {
            const auto& row = *panel.getRows()[k];
            EXPECT_EQ (row.id, pid::splitCrossoverID (4, (int) k));
            // Row 0 starts at 200 and row 1 at 2500, and a double-click returns to the same
            // values. With two branches only the first crossover is used.
            EXPECT_FLOAT_EQ ((float) row.slider.getValue(), k == 0 ? 200.0f : 2500.0f);
            EXPECT_FLOAT_EQ ((float) row.slider.getDoubleClickReturnValue(), k == 0 ? 200.0f : 2500.0f);
            EXPECT_FALSE (row.slider.isTextBoxEditable());
            if (branches == 3)
            {
                EXPECT_EQ (row.label.getBounds(), juce::Rectangle<int> (8, 8 + 30 * (int) k, 80, 30));
                EXPECT_EQ (row.slider.getBounds(), juce::Rectangle<int> (88, 8 + 30 * (int) k, 224, 30));
            }
        }
    }

    // The slider follows its parameter; a popup click on it (not its label) opens its modulation menu,
    // whose answer still applies after the panel closed.
    auto panel = std::make_unique<ui::CrossoverPanel> (rig.processor.parameters, rig.processor.modulation, 4, 3);
    // Written through the parameter, not the slider, so the check below proves the attachment
    // works in that direction.
    rig.put (pid::splitCrossoverID (4, 1), 4000.0f);
    EXPECT_NEAR (panel->getRows()[1]->slider.getValue(), 4000.0, 0.5);
    juce::StringArray items;
    std::function<void (int)> answer;
    int shown = 0;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu& menu, juce::Component&, std::function<void (int)> done) {
        ++shown;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
        answer = std::move (done);
    });
    rig.editor->addAndMakeVisible (*panel);
    panel->setTopLeftPosition (10, 10);
    rig.mouse.click (rig.at ({}) + juce::Point<float> (0, 0), {});   // settle the mouse source
    test::MouseDriver mouse (*rig.editor);
    // The label is clicked through its parent with the label's centre as the position, to show
    // that a popup click beside the slider opens nothing.
    mouse.click (*panel->getRows()[0]->slider.getParentComponent(), panel->getRows()[0]->label.getBounds().getCentre().toFloat(),
                 juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (shown, 0);
    mouse.click (panel->getRows()[0]->slider, { 20.0f, 15.0f }, juce::ModifierKeys::rightButtonModifier);
    ui::interceptContextMenusForTesting ({});
    ASSERT_EQ (shown, 1);
    EXPECT_TRUE (items.contains ("LFO 2"));
    EXPECT_FALSE (items.contains ("Slot Env A"));
    // The panel is destroyed before the menu is answered, so the callback must not depend on it;
    // it has to reach the modulation and the parameter's ID on its own.
    panel.reset();
    answer (2);
    ASSERT_EQ (rig.processor.modulation.matrix().published()->routes.size(), 1u);
    EXPECT_EQ (rig.processor.modulation.matrix().published()->routes[0].dest, pid::splitCrossoverID (4, 0));
}

TEST (RoutingGestures, ClicksDragsWheelAndDoubleClicks)
{
    RoutingRig rig;
    auto& view = rig.view;
    auto& undo = rig.processor.undoManager;
    rig.route ({});
    const auto y = view.getMainY();
    const auto x = [&] (int n) { return view.nodeX (n); };

    // A click on the line splits; the graph and both views follow within a poll.
    rig.mouse.click (rig.at ({ x (2) + 53.0f, y }));
    // The click fell 53 units right of slot 2, halfway to the next node, so it splits after slot 2
    // and slots 3 to 8 move onto the new split.
    EXPECT_EQ (undo.getUndoDescription(), "Split");
    EXPECT_EQ (view.getSpans(), (std::vector<routing::Span> { { 3, 8, 2 } }));
    // Looks at the audio graph itself for a block with two branches. There may be no core yet
    // while the graph is being built, which counts as not split.
    const auto graphSplit = [&] {
        const auto* core = rig.processor.graph.getCurrentCore();
        if (core == nullptr)
            return false;
        for (const auto& block : core->blocks)
            if (block.branches.size() == 2)
                return true;
        return false;
    };
    // The graph and the chain view catch up in their own time, so both are awaited, for at most
    // 100 poll intervals, and checked again afterwards.
    for (int i = 0; i < 100 && ! (graphSplit() && rig.chain.slot (3).splitBranches == 2); ++i)
        test::pump (ui::ChainView::pollMs);
    EXPECT_TRUE (graphSplit());
    EXPECT_EQ (rig.chain.slot (5).splitBranches, 2);

    // A level drag is one step; each wheel event another; a double-click resets.
    rig.settle();
    // The centre of branch 1's level knob, 23 units right of the last slot in the span. The settle
    // above removed the split from the history, so the steps counted below come from the level
    // alone.
    const auto knob = juce::Point<float> (x (8) + 23.0f, y);
    const auto level = pid::splitLevelID (3, 0);
    rig.mouse.move (rig.at (knob));
    rig.mouse.press (rig.at (knob));
    for (int dy = 10; dy <= 40; dy += 10)
        rig.mouse.drag (rig.at (knob.translated (0, (float) dy)));
    rig.mouse.release (rig.at (knob.translated (0, 40)));
    // Dragging down lowers the level by 0.25 dB per unit: 40 units give -10 dB. The four drag
    // events are parts of one gesture and leave one undo step.
    EXPECT_NEAR (rig.value (level), -10.0f, 0.001f);
    // The modifier state is global, so it is set before the press and put back after the release;
    // left on, it would turn the later gestures into fine ones.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    rig.mouse.move (rig.at (knob));
    rig.mouse.press (rig.at (knob));
    // Shift makes the drag five times finer, 0.05 dB per unit: 400 units up add 20 dB and take the
    // level from -10 to 10.
    rig.mouse.drag (rig.at (knob.translated (0, -400)));
    rig.mouse.release (rig.at (knob.translated (0, -400)));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_NEAR (rig.value (level), 10.0f, 0.001f);
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ({ "Branch level", "Branch level" }));

    juce::MouseWheelDetails wheel {};
    // A wheel delta of 0.5 stands for 3 dB here. The events go through the window's peer, the same
    // way real ones arrive.
    wheel.deltaY = 0.5f;
    for (auto reversed : { false, true, true })
    {
        wheel.isReversed = reversed;
        auto* peer = rig.editor->getPeer();
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, rig.at (knob), juce::Time::currentTimeMillis(), wheel);
    }
    EXPECT_NEAR (rig.value (level), 6.0f, 0.001f);   // 10 + 3 clamped to 12, then down twice
    // Two drags plus three wheel events, including the one that was clamped.
    EXPECT_EQ (undo.getUndoDescriptions().size(), 5);
    rig.mouse.click (rig.at (knob));
    rig.mouse.click (rig.at (knob));
    EXPECT_NEAR (rig.value (level), 0.0f, 0.001f);
    // The double-click is a single step of its own, so one undo returns to 6 dB. The five undos
    // after it take back the wheel events and the two drags.
    undo.undo();
    EXPECT_NEAR (rig.value (level), 6.0f, 0.001f);
    for (int i = 0; i < 5; ++i)
        undo.undo();
    EXPECT_NEAR (rig.value (level), 0.0f, 0.001f);
    EXPECT_FALSE (undo.canUndo());

    // A double-click on a slot opens it on the slot page.
    rig.mouse.click (rig.at ({ x (6), view.nodeCentre (6).y }));
    rig.mouse.click (rig.at ({ x (6), view.nodeCentre (6).y }));
    EXPECT_EQ (rig.editor->selectedSlot, 6);
    EXPECT_EQ (rig.editor->page, ui::ChainView::slotPage);
}

TEST (RoutingGestures, NodeDragsMoveBranchesAndSwap)
{
    RoutingRig rig;
    auto& view = rig.view;
    auto& undo = rig.processor.undoManager;
    rig.put (pid::slotTypeID (1), (float) pid::Delay);
    rig.put (pid::slotTypeID (4), (float) pid::Chorus);
    // Gives slot 1's delay a modulation route, so the swap below can show that routes move along
    // with their effect.
    ui::handleModulationItem (1, rig.processor.modulation, pid::effectPrefix (1, pid::Delay) + "feedback");
    rig.route ({ 0, 0, 0, 1, 2, 1 });   // {3, 5}: slot 4 on branch 2
    // The extra event halfway lets the view recognise a drag before the pointer reaches its goal,
    // as a real movement would.
    const auto drag = [&] (int slot, juce::Point<float> to) {
        const auto from = view.nodeCentre (slot);
        rig.mouse.move (rig.at (from));
        rig.mouse.press (rig.at (from));
        rig.mouse.drag (rig.at (from + (to - from) * 0.5f));
        rig.mouse.drag (rig.at (to));
        rig.mouse.release (rig.at (to));
    };
    const auto y = view.getMainY(), mid = (view.laneY (1) + view.laneY (2)) / 2.0f;

    // A press that moves 3 units changes nothing; above the midpoint nothing either.
    const auto fingerprint = rig.processor.parameterFingerprint();
    drag (1, view.nodeCentre (1).translated (3, 0));
    drag (1, { view.nodeX (1), mid - 2.0f });
    // 0.45 of the pitch is 47.7 units sideways. The height alone would be enough for a new branch,
    // but the pointer has left the slot's column.
    drag (1, { view.nodeX (1) + 0.45f * view.pitch(), view.laneY (2) });   // outside its column
    EXPECT_EQ (rig.processor.parameterFingerprint(), fingerprint);
    EXPECT_FALSE (undo.canUndo());

    // Two units past the midpoint between lanes 1 and 2 are enough, while two units short of it
    // changed nothing above.
    drag (1, { view.nodeX (1), mid + 2.0f });
    EXPECT_EQ (undo.getUndoDescription(), "Move to a new branch");
    EXPECT_EQ (rig.value (branchID (1)), 2.0f);
    rig.settle();
    rig.route ({ 0, 0, 0, 1, 2, 2 });

    // The split has two lanes, and dropping below them at lane 3's height opens a third. The drop
    // need not hit the lane exactly; here it is 5 units below.
    drag (4, { view.nodeX (4), view.laneY (3) + 5.0f });
    EXPECT_EQ (undo.getUndoDescription(), "Move to branch 3");
    EXPECT_EQ (rig.value (branchID (4)), 3.0f);
    rig.route ({ 0, 0, 0, 1, 2, 1 });

    // Dropped on another node, the two effects trade places and the routing stays put; one step.
    drag (1, view.nodeCentre (4).translated (10, 10));
    // The route() before the drag emptied the history, so the single step counted here is the
    // whole swap, both effects and the modulation route together.
    EXPECT_EQ (undo.getUndoDescription(), "Swap slots");
    EXPECT_EQ (undo.getUndoDescriptions().size(), 1);
    EXPECT_EQ (rig.value (pid::slotTypeID (4)), (float) pid::Delay);
    // Branches belong to the position, not to the effect: slot 4 stays on branch 2 though it now
    // holds the delay.
    EXPECT_EQ (rig.value (branchID (4)), 2.0f);
    EXPECT_EQ (rig.processor.modulation.matrix().published()->routes[0].dest, pid::effectPrefix (4, pid::Delay) + "feedback");
    EXPECT_EQ (rig.editor->selectedSlot, 0);
    undo.undo();
    EXPECT_EQ (rig.value (pid::slotTypeID (1)), (float) pid::Delay);
    EXPECT_EQ (rig.processor.modulation.matrix().published()->routes[0].dest, pid::effectPrefix (1, pid::Delay) + "feedback");
    juce::ignoreUnused (y);
}

TEST (RoutingCursors, ArrowAndPillAtDoubleResolution)
{
    for (const bool split : { true, false })
    {
        const auto image = ui::drawActionCursor (split);
        // Sizes and sample points are in image pixels at double scale, so the cursor measures 62
        // by 26 units.
        EXPECT_EQ (image.getWidth(), 124);
        EXPECT_EQ (image.getHeight(), 52);
        EXPECT_TRUE (test::coloursNear (image.getPixelAt (4, 10), juce::Colours::white));   // inside the arrow
        EXPECT_EQ (image.getPixelAt (120, 2).getAlpha(), 0);                              // outside everything
        EXPECT_TRUE (test::coloursNear (image.getPixelAt (32, 46), juce::Colour (0xf213141a), 6));   // the pill
    }
    // The hit test compares cursors for equality, and it could not tell splitting from joining if
    // these two were equal.
    EXPECT_FALSE (ui::splitCursor() == ui::joinCursor());
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
// Colour samples at double scale, in the view's units.
struct Drawn
{
    // The picture is taken once, on construction. A later change of hover or routing does not
    // reach it, so a new object is needed after each change.
    explicit Drawn (ui::RoutingView& v) : view (v), shot (v, 2.0f) {}
    juce::Colour at (juce::Point<float> p) const { return shot.at (p.x, p.y); }
    ui::RoutingView& view;
    test::Snapshot shot;
};

TEST (RoutingDrawing, LinesLanesKnobsAndNodes)
{
    RoutingRig rig;
    auto& view = rig.view;
    const auto bg = juce::Colour (0xff1a1b22), face = juce::Colour (0xff21232c);
    const auto blue = ui::branchColour (1);
    // Works out the colour a translucent one gives on a known background. The top byte is the
    // alpha: 0xbf is 191 of 255, about 75 percent.
    const auto over = [] (juce::Colour under, juce::uint32 argb) { return under.overlaidWith (juce::Colour (argb)); };
    const auto x = [&] (int n) { return view.nodeX (n); };
    const auto y = view.getMainY();

    rig.route ({});
    {
        const Drawn d (view);
        EXPECT_TRUE (test::coloursNear (d.at ({ x (0) + 53.0f, y }), juce::Colour (0xff365e8c)));   // the main line
        // 1.25 units below the centre lies outside the resting line but inside the hovered one, so
        // this point shows that hovering thickens the line.
        EXPECT_TRUE (test::coloursNear (d.at ({ x (0) + 53.0f, y + 1.25f }), bg));
        EXPECT_TRUE (test::coloursNear (d.at ({ x (2), y - 10.75f }), juce::Colour (0xff7e8290)));   // an empty node's ring
    }
    view.setHover ({ RV::Target::line, 0, -1 });
    EXPECT_TRUE (test::coloursNear (Drawn (view).at ({ x (0) + 53.0f, y + 1.25f }), blue));   // the hovered segment
    view.setHover ({});

    // A Copy split with an effect on branch 1 only: a solid lane 1, a dry branch 2.
    rig.put (pid::slotTypeID (3), (float) pid::Delay);
    // Slot 5 holds an effect that is switched off, to compare its dimmed ring with the lit ring of
    // slot 3.
    rig.put (pid::slotTypeID (5), (float) pid::Chorus);
    rig.put (pid::slotEnabledID (5), 0.0f);
    rig.route ({ 0, 0, 0, 1, 1, 1 });
    rig.processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    for (int i = 0; i < 3; ++i)
        rig.processor.processBlock (buffer, midi);
    view.readState();
    EXPECT_EQ (view.knobLabel (0, 1), "Wet");
    EXPECT_EQ (view.knobLabel (0, 2), "Dry");
    {
        const Drawn d (view);
        EXPECT_TRUE (test::coloursNear (d.at ({ x (3) + 53.0f, y }), over (bg, 0xbf5aa9ff)));        // lane 1
        EXPECT_TRUE (test::coloursNear (d.at ({ x (3), y - 10.75f }), blue));                       // on the main line
        EXPECT_TRUE (test::coloursNear (d.at ({ x (5), y - 10.75f }), over (face, 0x735aa9ff)));    // switched off
        // The level knob of branch 1 at 0 dB: the value arc starts lit and stops at the tick.
        const auto c = juce::Point<float> (x (5) + 23.0f, y);
        // Angles run clockwise from the top in radians. -2.2 is near the arc's start at the lower
        // left, and 2.2 is past the 0 dB tick, since the range goes on above 0 dB. The wider
        // tolerance allows for smoothed edges on a thin arc.
        EXPECT_TRUE (test::coloursNear (d.at (c.getPointOnCircumference (7.5f, -2.2f)), blue, 12));
        EXPECT_TRUE (test::coloursNear (d.at (c.getPointOnCircumference (7.5f, 2.2f)), juce::Colour (0xff2a2c36), 12));
    }
    // Hovering the split's opening lights its lanes, but the dry tag on them still reads.
    {
        // Half a unit is trimmed from each side so that the tag's blended edge, where the lane may
        // show, is not sampled.
        const auto tag = view.dryTag (view.getSpans()[0], 2).reduced (0.5f);
        const Drawn plain (view);
        view.setHover ({ RV::Target::splitOpening, 0, -1 });
        const Drawn lit (view);
        view.setHover ({});
        // Half-unit steps visit single pixels at double scale. Differences are counted, so a fault
        // gives one failure and not hundreds.
        int differing = 0;
        for (float py = tag.getY(); py < tag.getBottom(); py += 0.5f)
            for (float px = tag.getX(); px < tag.getRight(); px += 0.5f)
                differing += test::coloursNear (lit.at ({ px, py }), plain.at ({ px, py })) ? 0 : 1;
        EXPECT_EQ (differing, 0);
    }

    // With an effect on branch 2 as well, the split is no longer one wet and one dry branch, and
    // Copy mode labels its lanes by letter.
    rig.put (pid::slotTypeID (4), (float) pid::Chorus);
    rig.route ({ 0, 0, 0, 1, 2, 3 });
    for (auto [mode, labels] : { std::pair { 0, "A|B|C" }, { 1, "Lo|Mid|Hi" }, { 2, "M|S|-" }, { 3, "L|R|-" } })
    {
        rig.put ("split.3.mode", (float) mode);
        view.readState();
        // Mid/Side and Left/Right use two branches, so the third one shows a dash.
        EXPECT_EQ (view.knobLabel (0, 1) + "|" + view.knobLabel (0, 2) + "|" + view.knobLabel (0, 3), labels);
    }

    // Dragging a node over another marks the swap; the node follows the pointer.
    rig.route ({});
    const auto from = view.nodeCentre (1), to = view.nodeCentre (6);
    rig.mouse.move (rig.at (from));
    rig.mouse.press (rig.at (from));
    rig.mouse.drag (rig.at (to.translated (0, 20)));
    // Stopping 16 units below the target leaves part of the swap disc uncovered for the samples
    // below. A pointer that far from a node no longer hits it, yet the drop still counts as being
    // on slot 6.
    rig.mouse.drag (rig.at (to.translated (0, 16)));
    EXPECT_EQ (view.getDropSlot(), 6);
    {
        const Drawn d (view);
        // This point is about 13.9 units from the target's centre, outside its node of radius 12
        // but within the disc, and well clear of the dragged node.
        EXPECT_TRUE (test::coloursNear (d.at (to.translated (13.0f, -5.0f)), over (bg, 0x4c5aa9ff)));   // the swap disc
        // The top of the dragged node's ring, 10.75 units above the pointer.
        EXPECT_TRUE (test::coloursNear (d.at (to.translated (0, 16.0f - 10.75f)), juce::Colour (0xff7e8290)));   // the node, under the pointer
        EXPECT_TRUE (test::coloursNear (d.at (from.translated (0, -6.0f)), bg));   // home shows only its dashed ring
    }
    // Ends the gesture only after the pictures are taken, since the drop marks exist only while
    // dragging.
    rig.mouse.release (rig.at (to.translated (0, 16)));
}
} // namespace
} // namespace tolvar
