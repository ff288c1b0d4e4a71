/*
 * Drives the chain view, a strip of nine slot tiles, both inside a whole editor and as a separate
 * view over the same processor. Gestures go in as mouse events on the editor and are judged by
 * what they leave behind: parameters, modulation routes, sequencer rows, undo history, and the
 * editor's page and selection. Tests that change a parameter poll the view before they read its
 * tiles or take a snapshot. Where the engine's live values matter, an audio block runs before that
 * poll.
 */
#include "support/EditorRig.h"
#include "ui/ChainView.h"
#include "ui/MenuShow.h"
#include "ui/ModulationMenu.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
using test::EditorRig;

// An editor on the desktop with a mouse to drive it. The base builds the editor first, so the
// members below can bind to it; their order matters too, since each is initialised from the editor
// before the constructor's body runs.
struct ShownChain : EditorRig
{
    ShownChain()
    {
        chain.onPickEffect = [this] (int slot) { picks.add (slot); };
        // Building the editor may leave undo steps; starting from an empty history lets a test
        // read canUndo() as the result of its own gesture.
        processor.undoManager.clearUndoHistory();
    }

    // Eight units below the middle, well clear of the power square, which ends 20 units below the
    // tile's top.
    juce::Point<float> tileCentre (int slot) const { return chain.slot (slot).bounds.toFloat().getCentre().translated (0, 8); }
    juce::Point<float> powerCentre (int slot) const { return chain.slot (slot).power.toFloat().getCentre(); }
    juce::Point<float> at (juce::Point<float> local) { return mouse.pointOf (chain, local); }

    // Loads an effect by its type parameter, as a host would, and polls at once so the tile
    // already knows its new type when the next gesture arrives.
    void put (int slot, pid::EffectType type)
    {
        auto& p = parameter (pid::slotTypeID (slot));
        p.setValueNotifyingHost (p.convertTo0to1 ((float) type));
        chain.poll();
    }

    // Press at a point of the chain view, move by each offset in turn, release at the last.
    void drag (juce::Point<float> from, std::initializer_list<juce::Point<float>> by)
    {
        mouse.move (at (from));
        mouse.press (at (from));
        auto last = from;
        // Each offset counts from the press point, not from the previous move: { 9, 0 } then {
        // 300, 0 } ends 300 units to the right, not 309. The release needs the last point again,
        // so it is kept in passing; with no offsets it is the press point.
        for (auto d : by)
            mouse.drag (at (last = from + d));
        mouse.release (at (last));
    }

    // One audio block, so the engine's live values move, then the view's poll.
    void poll()
    {
        // Preparing happens once, before the first block; later calls go on from the engine state
        // the earlier blocks left.
        if (! prepared)
            processor.prepareToPlay (48000.0, 128);
        prepared = true;
        buffer.clear();
        processor.processBlock (buffer, midi);
        chain.poll();
    }

    // The destinations of the routes in the published matrix, in its order, so a test can compare
    // the whole list and notice an extra or a lost route.
    juce::StringArray routeDests()
    {
        juce::StringArray dests;
        for (const auto& r : processor.modulation.matrix().published()->routes)
            dests.add (r.dest);
        return dests;
    }

    ui::ChainView& chain = editor->chainView;
    test::OnDesktop onDesktop { *editor };
    test::MouseDriver mouse { *editor };
    juce::Array<int> picks;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
    bool prepared = false;
};

TEST (ChainViewLayout, NineTilesTheLastTakingTheRest)
{
    EditorRig rig;
    ui::ChainView chain (rig.processor.parameters, rig.processor.modulation);
    for (const auto width : { 960, 500, 313 })
    {
        chain.setSize (width, 64);
        // Eight gaps of 2 units take 16, and the rest is divided by nine, rounded down. At width
        // 500 that gives 484 / 9 = 53, and the last tile gets 500 - 8 * 55 = 60; at 313 the
        // division is exact and all nine are 33 wide.
        const auto tw = (width - 16) / 9;
        for (int i = 0; i < pid::numSlots; ++i)
        {
            const auto& s = chain.slot (i);
            const auto w = i < 8 ? tw : width - 8 * (tw + 2);
            EXPECT_EQ (s.bounds, juce::Rectangle<int> (i * (tw + 2), 0, w, 64)) << width << " tile " << i;
            // An 18-unit square, 2 units in from the tile's top and right edges.
            EXPECT_EQ (s.power, juce::Rectangle<int> (s.bounds.getRight() - 20, 2, 18, 18)) << width << " tile " << i;
        }
        EXPECT_EQ (chain.slot (8).bounds.getRight(), width);
    }
}

// Goes through the gestures that must change nothing, then one real swap, then the empty tile's
// picker, tooltips and the way back from the routing page. The steps share one rig, so later ones
// rely on the selection left by earlier ones.
TEST (ChainViewGestures, PressesDragsAndDrops)
{
    ShownChain rig;
    auto& chain = rig.chain;
    rig.put (2, pid::Delay);
    rig.put (5, pid::Chorus);
    // The route gives the later swap something to carry along: its destination names slot 2 and
    // has to name slot 5 afterwards.
    ui::handleModulationItem (1, rig.processor.modulation, pid::effectPrefix (2, pid::Delay) + "feedback");
    chain.setSelectedSlot (2);
    // Loading the effects and adding the route could count as undo steps, so the history is
    // emptied again before the cases that expect none.
    rig.processor.undoManager.clearUndoHistory();
    const auto fingerprint = rig.processor.parameterFingerprint();

    struct Case
    {
        const char* name;
        int from;
        std::vector<juce::Point<float>> moves;
        juce::Point<float> dropAt;   // absolute in the chain view; ignored when moves is empty
        bool dragged;
    };
    // The middle of the 2-unit gap between tiles 3 and 4, a point that belongs to no tile.
    const auto gap = juce::Point<float> ((float) chain.slot (3).bounds.getRight() + 1.0f, 30.0f);
    const Case nothing[] = {
        { "press without moving", 2, {}, {}, false },
        { "8 units", 2, { { 8, 0 } }, {}, false },
        { "drop on itself", 2, { { 30, 0 } }, rig.tileCentre (2).translated (30, 0), true },
        { "drop on a gap after passing a tile", 2, { { 60, 0 } }, gap, true },
        { "drop outside", 2, { { 0, 200 } }, rig.tileCentre (2).translated (0, 200), true },
    };
    for (const auto& c : nothing)
    {
        bool sawDrag = false;
        const auto from = rig.tileCentre (c.from);
        rig.mouse.move (rig.at (from));
        rig.mouse.press (rig.at (from));
        for (auto m : c.moves)
            rig.mouse.drag (rig.at (from + m));
        // Read after the listed moves but before the one to the drop point, so the flag tells
        // whether those moves alone started a drag: 8 units do not, 30 do.
        sawDrag = chain.isDragging();
        if (! c.moves.empty() && c.dragged)
            rig.mouse.drag (rig.at (c.dropAt));
        // The release point depends on the case: the press point when nothing moved, the last move
        // when it was too short to drag (8 units to the right), otherwise the drop point.
        rig.mouse.release (rig.at (c.moves.empty() || ! c.dragged ? from + (c.moves.empty() ? juce::Point<float>() : c.moves.back()) : c.dropAt));
        EXPECT_EQ (sawDrag, c.dragged) << c.name;
        EXPECT_FALSE (chain.isDragging()) << c.name;
        // The fingerprint covers the case where a drop swaps slots without moving the selection;
        // an unchanged selection alone would not prove that nothing happened.
        EXPECT_EQ (rig.processor.parameterFingerprint(), fingerprint) << c.name;
        EXPECT_EQ (rig.editor->selectedSlot, 2) << c.name;
        EXPECT_FALSE (rig.processor.undoManager.canUndo()) << c.name;
    }
    EXPECT_TRUE (rig.picks.isEmpty());

    // 9 units start the drag; a drop on slot 5 swaps everything and the selection follows.
    rig.drag (rig.tileCentre (2), { { 9, 0 }, rig.tileCentre (5) - rig.tileCentre (2) });
    chain.poll();
    EXPECT_EQ (rig.value (pid::slotTypeID (5)), (float) pid::Delay);
    EXPECT_EQ (rig.value (pid::slotTypeID (2)), (float) pid::Chorus);
    // Comparing the whole list shows that the route was moved to slot 5, not copied there with the
    // old one left behind.
    EXPECT_EQ (rig.routeDests(), juce::StringArray (pid::effectPrefix (5, pid::Delay) + "feedback"));
    EXPECT_EQ (rig.editor->selectedSlot, 5);
    EXPECT_EQ (chain.getSelectedSlot(), 5);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Swap slots");
    EXPECT_TRUE (rig.picks.isEmpty());

    // A press on an empty tile selects it and opens the picker on release, not before.
    rig.mouse.move (rig.at (rig.tileCentre (7)));
    rig.mouse.press (rig.at (rig.tileCentre (7)));
    EXPECT_TRUE (rig.picks.isEmpty());
    EXPECT_EQ (rig.editor->selectedSlot, 7);
    rig.mouse.release (rig.at (rig.tileCentre (7)));
    EXPECT_EQ (rig.picks, juce::Array<int> ({ 7 }));

    // Over any tile the one tooltip, over a gap none.
    EXPECT_EQ (chain.tooltipAt (rig.tileCentre (4).roundToInt()), "Choose an effect by clicking an empty slot or right-clicking a slot; drag slots to swap");
    EXPECT_EQ (chain.tooltipAt (gap.roundToInt()), "");

    // From the routing page a press on the already selected tile returns to the slot page.
    chain.setPage (ui::ChainView::routingPage);
    // Slot 7 is still selected from the picker step, so this click makes no new selection and the
    // page change has to come from the press itself.
    rig.mouse.click (rig.at (rig.tileCentre (7)));
    EXPECT_EQ (rig.editor->page, ui::ChainView::slotPage);
}

// Separates the ways to press a tile or its power button: a plain click, a popup click and a long
// press. Slot 1 stays selected up to the long presses, which shows that neither power buttons nor
// popup clicks move the selection.
TEST (ChainViewGestures, PowerButtonsPopupClicksAndLongPresses)
{
    ShownChain rig;
    auto& chain = rig.chain;
    chain.setSelectedSlot (1);
    juce::Array<int> menus;
    std::function<void (int)> answer;
    // Context menus come here instead of being shown; each adds one entry, so the size of the list
    // is the number of menus opened.
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) {
        menus.add (1);
        answer = std::move (done);
    });

    // An empty slot's power button toggles its switch as one undo step and selects nothing.
    const auto before = rig.value (pid::slotEnabledID (4));
    rig.mouse.click (rig.at (rig.powerCentre (4)));
    EXPECT_EQ (rig.value (pid::slotEnabledID (4)), 1.0f - before);
    EXPECT_EQ (rig.editor->selectedSlot, 1);
    EXPECT_TRUE (rig.picks.isEmpty());
    // A single undo has to bring the old value back, which it could not do if the click had been
    // recorded as several steps.
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.value (pid::slotEnabledID (4)), before);

    // Popup clicks: right button or Ctrl (a key, which JUCE reads from its modifier state).
    for (const bool ctrl : { false, true })
    {
        rig.picks.clearQuick();
        const auto button = ctrl ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier;
        // Only the Ctrl round sets the global modifier state, and it is cleared again after the
        // two clicks so that it does not turn later presses into popup clicks.
        juce::ModifierKeys::currentModifiers = ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        rig.mouse.click (rig.at (rig.tileCentre (3)), button);
        rig.mouse.click (rig.at (rig.powerCentre (6)), button);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        EXPECT_EQ (rig.picks, juce::Array<int> ({ 3, 6 })) << "ctrl " << ctrl;
        EXPECT_EQ (rig.editor->selectedSlot, 1) << "ctrl " << ctrl;
    }
    // Slot 6 has no sequencer row yet, so a popup click on its power button opens the picker and
    // no gate menu. The row added below is what changes that.
    EXPECT_TRUE (menus.isEmpty());

    // A long press opens the picker, or the gate menu on a gated slot's power button; its release
    // neither opens the picker again nor swaps.
    rig.processor.modulation.addSequencerRowFor (pid::slotEnabledID (6));
    auto& longPress = *rig.editor->longPress;
    // Makes every mouse event count as touch, so that the driver's presses can become long
    // presses.
    ui::touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });
    const auto hold = [&] (juce::Point<float> local) {
        rig.mouse.move (rig.at (local));
        rig.mouse.press (rig.at (local));
        // Calling the timer's callback by hand stands for the hold time running out, so the test
        // need not wait. It must come between press and release, as it would under a resting
        // finger.
        longPress.timerCallback();
        rig.mouse.release (rig.at (local));
    };
    rig.picks.clearQuick();
    hold (rig.tileCentre (0));   // an empty tile: the plain release would open the picker too
    EXPECT_EQ (rig.picks, juce::Array<int> ({ 0 }));
    hold (rig.powerCentre (6));
    ui::touch::setTouchTest ({});
    // Still one pick: holding the gated power button opened its menu in place of the picker.
    EXPECT_EQ (rig.picks, juce::Array<int> ({ 0 }));
    ASSERT_EQ (menus.size(), 1);
    ui::interceptContextMenusForTesting ({});
}

// Menu results are passed straight to gateMenuChosen(): 1 shows the row in the sequencer, 2
// toggles its mute, and 0 is what JUCE reports for a menu closed without a choice.
TEST (ChainViewGateMenu, MutesTheEditSceneOrShowsTheRow)
{
    ShownChain rig;
    auto& chain = rig.chain;
    auto& sequencer = rig.processor.modulation.sequencer();
    rig.processor.modulation.addSequencerRowFor (pid::slotEnabledID (3));
    // Returns a copy of the scene's rows, so each call shows the sequencer as it is at that
    // moment.
    const auto rows = [&] (int scene) { return sequencer.ownedScene (scene).rows; };
    // Finds the row by its destination, as its position is not known. When there is none the
    // result is the row count, which the assertion below turns into a failure before the index is
    // used.
    const auto index = [&] {
        for (size_t r = 0; r < rows (0).size(); ++r)
            if (rows (0)[r].dest == pid::slotEnabledID (3))
                return r;
        return rows (0).size();
    }();
    ASSERT_LT (index, rows (0).size());
    // Scene 2 becomes the edit scene, so a mute written to scene 0 by mistake can be told apart
    // from the right one.
    sequencer.selectedScene = 2;

    const auto muteTicked = [&] {
        // The menu is built anew on each call, because its tick is fixed when it is made.
        const auto menu = chain.gateMenuFor (3);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == 2)
                return it.getItem().isTicked;
        ADD_FAILURE() << "no mute item";
        return false;
    };
    EXPECT_FALSE (muteTicked());
    chain.gateMenuChosen (3, 2);
    EXPECT_TRUE (rows (2)[index].muted);
    EXPECT_FALSE (rows (0)[index].muted);
    EXPECT_TRUE (muteTicked());
    chain.gateMenuChosen (3, 2);
    EXPECT_FALSE (rows (2)[index].muted);
    chain.gateMenuChosen (3, 0);
    EXPECT_FALSE (rows (2)[index].muted);

    chain.gateMenuChosen (3, 1);
    EXPECT_EQ (rig.editor->page, ui::ChainView::sequencerPage);

    // A row gone before the choice leaves everything as it is.
    sequencer.removeRow ((int) index);
    // Going back to the slot page first makes the check below meaningful: a choice of 1 that still
    // acted would show the sequencer page.
    chain.setPage (ui::ChainView::slotPage);
    chain.gateMenuChosen (3, 1);
    chain.gateMenuChosen (3, 2);
    EXPECT_EQ (rig.editor->page, ui::ChainView::slotPage);
}

// The second poll finds nothing new, so the type callback must have run just once, and for slot 4
// alone.
TEST (ChainViewPoll, TypesAndLightsFollowTheProcessor)
{
    ShownChain rig;
    auto& chain = rig.chain;
    juce::Array<int> typeChanges;
    chain.onTypeChanged = [&] (int slot) { typeChanges.add (slot); };
    rig.parameter (pid::slotTypeID (4)).setValueNotifyingHost (rig.parameter (pid::slotTypeID (4)).convertTo0to1 ((float) pid::Delay));
    rig.parameter (pid::slotEnabledID (4)).setValueNotifyingHost (0.0f);
    rig.poll();
    rig.poll();
    EXPECT_EQ (typeChanges, juce::Array<int> ({ 4 }));
    EXPECT_EQ (chain.tileType (4), (int) pid::Delay);
    EXPECT_FALSE (chain.slot (4).on);
}

// The ring sits on the power light's 14-unit circle; a sample on its top edge at double scale.
bool ringShown (ui::ChainView& chain, int slot)
{
    const auto c = chain.slot (slot).power.toFloat().getCentre();
    const test::Snapshot shot (chain, 2.0f);
    // The circle's radius is 7, so 7.25 above the centre lies on the outer side of the ring's
    // line. Any colour but the tile's own background there counts as a ring.
    return shot.at (c.x, c.y - 7.25f) != juce::Colour (0xff1a1b22);
}

// Two things are told apart here: the ring, which says that the row may switch the slot off, and
// the light, which follows the switch's live value.
TEST (ChainViewLight, GateRingAndLightFollowTheRowAndTheLiveSwitch)
{
    ShownChain rig;
    auto& chain = rig.chain;
    rig.put (2, pid::Delay);
    const auto poll = [&] { rig.poll(); };
    auto& sequencer = rig.processor.modulation.sequencer();
    rig.processor.modulation.addSequencerRowFor (pid::slotEnabledID (2));
    int row = 0;
    while (row < sequencer.rowCount() && sequencer.ownedScene (0).rows[(size_t) row].dest != pid::slotEnabledID (2))
        ++row;
    ASSERT_LT (row, sequencer.rowCount());
    // A gate row that never closes: every step on, every probability 1, no variation. Each case
    // copies it and changes only what it is about, so a ring can be traced to that change.
    SequencerRow allOn = sequencer.ownedScene (0).rows[(size_t) row];
    allOn.gate = true;
    allOn.steps.fill (1.0f);
    allOn.probability.fill (1.0f);
    allOn.vary = 0.0f;

    struct Case
    {
        const char* name;
        std::function<void (SequencerRow&)> change;
        bool ring;
    };
    // The ring is due when an unmuted row can close the gate within its length. With length 4 the
    // steps 0 to 3 play, so step 5 being off does not count.
    const Case cases[] = {
        { "all on", [] (SequencerRow&) {}, false },
        { "one step off", [] (SequencerRow& r) { r.steps[3] = 0.0f; }, true },
        { "a probability below 1", [] (SequencerRow& r) { r.probability[0] = 0.5f; }, true },
        { "vary above 0", [] (SequencerRow& r) { r.vary = 0.1f; }, true },
        { "a step off beyond the length", [] (SequencerRow& r) { r.length = 4; r.steps[5] = 0.0f; }, false },
        { "muted", [] (SequencerRow& r) { r.steps[0] = 0.0f; r.muted = true; }, false },
    };
    for (const auto& c : cases)
    {
        auto pattern = allOn;
        c.change (pattern);
        // Every scene gets the pattern, so the result does not depend on which one is playing.
        for (int scene = 0; scene < Sequencer::numScenes; ++scene)
            sequencer.setPattern (row, pattern, scene);
        poll();
        poll();
        EXPECT_EQ (chain.slot (2).gated, c.ring) << c.name;
        // Checks the drawn pixel as well as the flag, since the flag could be right while the ring
        // is not painted.
        EXPECT_EQ (ringShown (chain, 2), c.ring) << c.name;
    }

    // Switched off, the slot shows neither its ring nor its light.
    auto pattern = allOn;
    // With the switch on this pattern would show a ring, so its absence below is due to the switch
    // alone.
    pattern.steps[0] = 0.0f;
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        sequencer.setPattern (row, pattern, scene);
    rig.parameter (pid::slotEnabledID (2)).setValueNotifyingHost (0.0f);
    poll();
    poll();
    EXPECT_FALSE (chain.slot (2).on);
    EXPECT_FALSE (ringShown (chain, 2));

    // A row whose steps are all off gates the switch off: the light is out while the switch is on.
    rig.parameter (pid::slotEnabledID (2)).setValueNotifyingHost (1.0f);
    pattern.steps.fill (0.0f);
    for (int scene = 0; scene < Sequencer::numScenes; ++scene)
        sequencer.setPattern (row, pattern, scene);
    poll();
    poll();
    // The parameter itself stays at 1; only the live value is gated to 0. That puts the light out
    // but leaves the ring, unlike the case above, where the parameter is off and both go.
    EXPECT_EQ (rig.value (pid::slotEnabledID (2)), 1.0f);
    EXPECT_FALSE (chain.slot (2).on);
    EXPECT_TRUE (ringShown (chain, 2));
}

// Slots 2 and 3 go on branch 1 and slot 4 on branch 2, which makes a split of two branches over
// three tiles. Single pixels of one snapshot are then compared with the colours expected there.
TEST (ChainViewDrawing, BranchStripesAndConnectors)
{
    ShownChain rig;
    auto& chain = rig.chain;
    chain.setSelectedSlot (0);
    for (auto [slot, branch] : { std::pair { 2, 1 }, { 3, 1 }, { 4, 2 } })
        rig.parameter ("route." + juce::String (slot) + ".branch").setValueNotifyingHost (
            rig.parameter ("route." + juce::String (slot) + ".branch").convertTo0to1 ((float) branch));
    chain.poll();
    for (int slot : { 2, 3, 4 })
        EXPECT_EQ (chain.slot (slot).splitBranches, 2);

    const auto tile = juce::Colour (0xff1a1b22);
    const auto bright = [] (int k) { return ui::branchColour (k); };
    // A stripe of a branch the tile is not on is laid over the tile at alpha 71, which is the 0x47
    // used in the gaps; there nothing lies behind, so the colour stays translucent.
    const auto dim = [&] (int k, juce::uint8 alpha) { return tile.overlaidWith (ui::branchColour (k).withAlpha (alpha)); };
    const auto inGap = [] (int k) { return ui::branchColour (k).withAlpha ((juce::uint8) 0x47); };   // over nothing
    const test::Snapshot shot (chain);
    const auto bottom = (float) chain.getHeight();
    // Stripes repeat every 4 units from 7 above the bottom, and 1.5 further down is inside one. In
    // a view 64 high, branch 1 is sampled at 58.5 and branch 2 at 62.5.
    const auto stripe = [&] (int k) { return bottom - 7.0f + 4.0f * (float) (k - 1) + 1.5f; };
    const auto middleOf = [&] (int slot) { return chain.slot (slot).bounds.toFloat().getCentreX(); };
    const auto gapAfter = [&] (int slot) { return (float) chain.slot (slot).bounds.getRight() + 1.0f; };

    struct Sample
    {
        const char* name;
        float x;
        int k;
        juce::Colour expected;
    };
    // A connector is bright only when the tiles on both sides are on its branch: gap 2-3 is bright
    // for branch 1, while gap 3-4, where the branch changes, is dim for both.
    const Sample samples[] = {
        { "tile 2, branch 1", middleOf (2), 1, bright (1) },
        { "tile 2, branch 2", middleOf (2), 2, dim (2, 71) },
        { "tile 3, branch 1", middleOf (3), 1, bright (1) },
        { "tile 4, branch 1", middleOf (4), 1, dim (1, 71) },
        { "tile 4, branch 2", middleOf (4), 2, bright (2) },
        { "gap 2-3, branch 1", gapAfter (2), 1, bright (1) },
        { "gap 2-3, branch 2", gapAfter (2), 2, inGap (2) },
        { "gap 3-4, branch 1", gapAfter (3), 1, inGap (1) },
        { "gap 3-4, branch 2", gapAfter (3), 2, inGap (2) },
    };
    for (const auto& s : samples)
        EXPECT_TRUE (test::coloursNear (shot.at (s.x, stripe (s.k)), s.expected)) << s.name;
    // No stripes on the main line, no connector after a split's last slot.
    EXPECT_TRUE (test::coloursNear (shot.at (middleOf (1), stripe (1)), tile));
    EXPECT_TRUE (test::coloursNear (shot.at (middleOf (5), stripe (1)), tile));
}

// An icon that draws nothing and notes each time step it is given. The log belongs to the test,
// since the view owns the icon.
struct StepLog : ui::AnimatedIcon
{
    explicit StepLog (std::vector<float>& s) : steps (s) {}
    bool advance (float dt) override
    {
        steps.push_back (dt);
        return true;
    }
    void paint (juce::Graphics&, juce::Rectangle<float>, juce::Colour) const override {}
    std::vector<float>& steps;
};

TEST (ChainViewIcons, FramesAdvanceBySixtiethThenCapped)
{
    EditorRig rig;
    ui::ChainView chain (rig.processor.parameters, rig.processor.modulation);
    std::vector<float> steps;
    juce::Array<int> made;
    chain.makeIcon = [&] (int slot, pid::EffectType type) -> std::unique_ptr<ui::AnimatedIcon> {
        made.add (slot);
        return slot == 4 && type == pid::Delay ? std::make_unique<StepLog> (steps) : nullptr;
    };
    rig.parameter (pid::slotTypeID (4)).setValueNotifyingHost (rig.parameter (pid::slotTypeID (4)).convertTo0to1 ((float) pid::Delay));
    chain.poll();
    EXPECT_EQ (made.size(), 9);   // once per slot, empty ones included
    chain.poll();
    // Types have not changed since the last poll, so no icon is made again; a new one would lose
    // its state of motion.
    EXPECT_EQ (made.size(), 9);

    // The steps in turn: no earlier frame, so 1/60; then 0.02; then 2 seconds, cut to 0.1; then
    // 1.02 seconds backwards, taken as 0.
    for (const auto t : { 100.0, 100.02, 102.02, 101.0 })
        chain.advanceFrame (t);
    ASSERT_EQ (steps.size(), 4u);
    EXPECT_FLOAT_EQ (steps[0], 1.0f / 60.0f);
    EXPECT_NEAR (steps[1], 0.02f, 1.0e-5f);
    EXPECT_FLOAT_EQ (steps[2], 0.1f);
    EXPECT_FLOAT_EQ (steps[3], 0.0f);   // a clock that runs back counts as no time
}

// Fills the nine slots with nine consecutive effect types and uses the result of advanceFrame() to
// tell whether any icon still moves.
TEST (ChainViewIcons, SettledIconsAskForNoRepaint)
{
    EditorRig rig;
    ui::ChainView chain (rig.processor.parameters, rig.processor.modulation);
    chain.makeIcon = [&] (int slot, pid::EffectType type) {
        return ui::makeAnimatedIcon (type, slot, rig.processor.effectParameters, rig.processor.modulation);
    };
    for (int n = 0; n < 9; ++n)
        rig.parameter (pid::slotTypeID (n)).setValueNotifyingHost (
            rig.parameter (pid::slotTypeID (n)).convertTo0to1 ((float) (pid::Comp + n)));
    chain.poll();
    double t = 10.0;
    int lastMoved = -1;
    // Ten seconds of frames. The last movement has to come before frame 500, about 8.3 seconds in,
    // and the 60 frames after the loop must all be still.
    for (int f = 0; f < 600; ++f)
        if (chain.advanceFrame (t += 1.0 / 60.0))
            lastMoved = f;
    EXPECT_LT (lastMoved, 500);
    for (int f = 0; f < 60; ++f)
        EXPECT_FALSE (chain.advanceFrame (t += 1.0 / 60.0)) << f;

    auto& threshold = rig.parameter (pid::effectPrefix (0, pid::Comp) + "threshold");
    threshold.setValueNotifyingHost (threshold.convertTo0to1 (-40.0f));
    // No poll comes between the change and this frame, so the icon has to notice the new threshold
    // by itself and start moving again.
    EXPECT_TRUE (chain.advanceFrame (t += 1.0 / 60.0));
}

TEST (ChainViewIcons, TheEditorsTilesHostTheRegisteredIcons)
{
    EditorRig rig;
    auto& chain = rig.editor->chainView;
    rig.parameter (pid::slotTypeID (6)).setValueNotifyingHost (rig.parameter (pid::slotTypeID (6)).convertTo0to1 ((float) pid::Phaser));
    chain.poll();
    ASSERT_NE (chain.slot (6).icon, nullptr);
    EXPECT_EQ (chain.slot (5).icon, nullptr);   // an empty slot
    // The lowest value of the type parameter is the empty slot, which has to drop the icon it had.
    rig.parameter (pid::slotTypeID (6)).setValueNotifyingHost (0.0f);
    chain.poll();
    EXPECT_EQ (chain.slot (6).icon, nullptr);
}
} // namespace
} // namespace tolvar
