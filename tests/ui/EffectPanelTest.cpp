/*
 * Drives the effect panel, the slot strip and the visuals of an editor the way a user would, and
 * checks what reaches the parameters, the undo history, the modulation routes and the scope taps.
 * A test puts an effect type into a slot with putType, which leaves a freshly built panel, then
 * looks controls up by parameter ID and clicks, drags or reads them. Panels are replaced on
 * rebuild, so cells and components must be fetched again after a type change. Edits reach undo
 * through timers, so tests that read the history pump messages until the parameter trees agree.
 * Menu and touch hooks outlive a test unless they are reset.
 */
#include "ModulationEngine.h"
#include "support/AudioThreadProbe.h"
#include "support/EditorRig.h"
#include "ui/ChoiceStack.h"
#include "ui/EchoChamberView.h"
#include "ui/FxScope.h"
#include "ui/MenuShow.h"
#include "ui/ModBadges.h"
#include "ui/ModulationMenu.h"
#include "ui/Touch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>


namespace tolvar
{
namespace
{
using test::EditorRig;

// An editor in a window, driven by the mouse through its peer.
struct ShownRig : EditorRig
{
    // Members are built in order after the base class, so the editor exists first, is on the
    // desktop next, and only then gets its mouse driver. Swapping these two would build the driver
    // before the window.
    test::OnDesktop onDesktop { *editor };
    test::MouseDriver mouse { *editor };
};

// The chain view's poll is run at once: its notice of the new type rebuilds the panel, and coming
// later it would leave a test holding a control of the old panel.
void putType (EditorRig& rig, int slot, pid::EffectType type)
{
    // The host-facing setter takes a normalised value, so the type number is converted to 0..1
    // first.
    auto& p = rig.parameter (pid::slotTypeID (slot));
    p.setValueNotifyingHost (p.convertTo0to1 ((float) type));
    // The poll must come after the parameter is set, or it has no new type to notice. The explicit
    // rebuild then replaces the panel in any case. The panel shows the selected slot, which need
    // not be the slot written here.
    rig.editor->chainView.poll();
    rig.editor->rebuildSlotPanel();
}

// True once both parameter trees hold what their parameters say: the trees' own timers have written
// every edit back, and so recorded it for undo.
bool treesWrittenBack (TolvarAudioProcessor& processor)
{
    // Effect parameters live in a second tree, so both are compared. Children whose id names no
    // parameter are passed over.
    for (auto* tree : { &processor.parameters, &processor.effectParameters })
        for (const auto& child : tree->state)
            if (auto* parameter = tree->getParameter (child.getProperty ("id").toString()))
            {
                // The tree stores plain values while getValue gives a normalised one, so the two
                // are compared in plain units.
                const auto expected = parameter->convertFrom0to1 (parameter->getValue());
                // The tolerance is absolute up to 1 and relative above it: 0.000001 for a value of
                // 0.5, but 0.02 for one of 20000, where a float cannot hold a finer absolute step.
                if (std::abs ((float) child.getProperty ("value") - expected) > 1.0e-6f * std::max (1.0f, std::abs (expected)))
                    return false;
            }
    return true;
}

// Every visible control inside the panel, none over another.
::testing::AssertionResult cellsInsideAndApart (const ui::EffectPanel& panel)
{
    // Only a cell's own visibility flag counts here, so controls hidden with another page are left
    // out, and a panel with no visible cell passes.
    std::vector<const juce::Component*> shown;
    for (const auto& c : panel.getCells())
        if (c.component->isVisible())
            shown.push_back (c.component.get());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        // Bounds are relative to the parent, so holding them against the panel's local bounds
        // works for cells that are its direct children. An empty rectangle fails by itself, since
        // a control laid out with no size could not be used.
        const auto b = shown[i]->getBounds();
        if (b.isEmpty() || ! panel.getLocalBounds().contains (b))
            return ::testing::AssertionFailure() << shown[i]->getComponentID() << " at " << b.toString() << " is not inside";
        // Comparing only with earlier entries tests each pair once. Rectangles that merely share
        // an edge do not intersect, so controls may touch.
        for (size_t j = 0; j < i; ++j)
            if (b.intersects (shown[j]->getBounds()))
                return ::testing::AssertionFailure() << shown[i]->getComponentID() << " overlaps " << shown[j]->getComponentID();
    }
    return ::testing::AssertionSuccess();
}

// The type loop includes both ends: 0 is the empty slot, and the last value is numEffectTypes
// itself. The name table has no entry for the empty slot, so type 1 reads index 0.
TEST (SlotPanel, EveryTypeRendersInsideThePanelInBothLayouts)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // The two sizes give the two layouts; editor.wide tells which one is active and goes into the
    // trace.
    for (auto [w, h] : { std::pair { 960, 668 }, { 1400, 700 } })
    {
        editor.setSize (w, h);
        for (int type = 0; type <= pid::numEffectTypes; ++type)
        {
            SCOPED_TRACE (juce::String (type) + (editor.wide ? " wide" : " normal"));
            putType (rig, 0, (pid::EffectType) type);
            editor.resized();
            ASSERT_NE (editor.effectPanel, nullptr);
            auto& panel = *editor.effectPanel;
            EXPECT_EQ (panel.getTitle(), type == 0 ? juce::String ("Empty (right-click slot to assign)") : juce::String (pid::effectNames[(size_t) type - 1]));
            // An empty slot still has a panel, which carries the title, but no strip. Code that
            // reads the strip must check for null first.
            EXPECT_EQ (editor.slotStrip != nullptr, type != 0);
            // Walk every page, so the controls of later pages are laid out too.
            for (int page = 0; page < std::max (1, panel.numPageButtons()); ++page)
            {
                // A panel without page buttons still goes through this once as page 0, because the
                // loop's limit is at least 1.
                panel.showPage (page);
                EXPECT_TRUE (cellsInsideAndApart (panel)) << "page " << page;
                for (float scale : { 1.0f, 2.0f })
                    EXPECT_TRUE (test::Snapshot (panel, scale).image.isValid());
            }
            if (editor.slotStrip != nullptr)
            {
                EXPECT_TRUE (cellsInsideAndApart (*editor.slotStrip));
            }
        }
    }
}

// A readout a person can read: no number with more than three decimals, none in exponent form, no
// negative zero.
::testing::AssertionResult tidyReadout (const juce::String& text)
{
    // Groups: 1 the sign, 2 the whole part, 3 the decimals, 4 the exponent. It is static because
    // this runs for every value tried, and building a regex is slow.
    static const std::regex number (R"((-?)(\d+)(?:\.(\d+))?([eE][-+]?\d+)?)");
    // The iterator and its matches point into this string and into the regex, so both must be
    // named objects that outlive the loop.
    const auto s = text.toStdString();
    for (auto it = std::sregex_iterator (s.begin(), s.end(), number); it != std::sregex_iterator(); ++it)
    {
        const auto& m = *it;
        const auto digits = m[2].str() + m[3].str();
        // Sign and digits are judged together: "-0.00" gives the digits "000", all zeros after a
        // minus, and fails, while "-0.05" gives "005" and passes. "1.2345" fails for its four
        // decimals. A group that did not take part has length 0.
        if (m[3].length() > 3 || m[4].matched || (m[1].length() > 0 && digits.find_first_not_of ('0') == std::string::npos))
            return ::testing::AssertionFailure() << "\"" << s << "\"";
    }
    // The number pattern cannot see these words. The word boundaries keep a longer word such as
    // "info" from counting.
    if (std::regex_search (s, std::regex (R"(\b(inf|nan)\b)", std::regex::icase)))
        return ::testing::AssertionFailure() << "\"" << s << "\"";
    return ::testing::AssertionSuccess();
}

TEST (SlotPanel, EveryKnobReadoutIsTidyOverItsWholeRange)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    juce::Random random (44);
    for (auto [w, h] : { std::pair { 960, 668 }, { 1400, 700 } })
    {
        editor.setSize (w, h);
        // Starts at 1 because the empty slot has no strip, and the loop below dereferences both
        // pointers.
        for (int type = 1; type <= pid::numEffectTypes; ++type)
        {
            SCOPED_TRACE (juce::String (pid::effectKeys[(size_t) type - 1]) + (editor.wide ? " wide" : " normal"));
            putType (rig, 0, (pid::EffectType) type);
            for (const auto* panel : { editor.effectPanel.get(), editor.slotStrip.get() })
                for (const auto& cell : panel->getCells())
                    if (auto* slider = dynamic_cast<juce::Slider*> (cell.component.get()))
                    {
                        auto& parameter = rig.parameter (cell.id);
                        // Just below the default, where a centred knob reads a negative zero.
                        const auto byDefault = parameter.convertFrom0to1 (parameter.getDefaultValue());
                        // For a range of -1 to 1 with its default at 0, the last value is 0 -
                        // 0.0006 * 2 = -0.0012, which two decimals would round to "-0.00".
                        std::vector<double> values { slider->getMinimum(), slider->getMaximum(), byDefault,
                                                     byDefault - 0.0006 * (slider->getMaximum() - slider->getMinimum()) };
                        for (int i = 0; i < 6; ++i)
                            values.push_back (parameter.convertFrom0to1 (random.nextFloat()));
                        // The text is asked for directly, so the slider and its parameter stay
                        // where they are.
                        for (auto v : values)
                            EXPECT_TRUE (tidyReadout (slider->getTextFromValue (v))) << cell.id << " at " << v;
                    }
        }
    }
}

// Listens for as long as it lives, so the parameter must outlive it. The scope it stands in
// decides which gestures are counted.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // The conditional picks one of the two counters itself, not a copy, so the increment lands in
    // the member.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

// Each kind of control changes its parameter as one host gesture, undone in one step named after it.
TEST (SlotPanel, EveryControlKindEditsAsOneGestureAndOneUndoStep)
{
    ShownRig rig;
    auto& editor = *rig.editor;
    auto& mouse = rig.mouse;
    auto& undo = rig.processor.undoManager;

    // One control kind: the effect that has it, the parameter name after the effect prefix, and
    // the action that must change the value. The actions work from the control's present state, so
    // none relies on a particular default.
    struct Case
    {
        pid::EffectType type;
        const char* name;
        std::function<void (juce::Component&)> act;
    };
    const Case cases[] = {
        { pid::Comb, "feedback", [&] (juce::Component& c) {
             // Ten drag steps of 4 pixels, from 4 to 40 upwards, then a release where the last one
             // ended. Many value changes must still count as one gesture.
             const auto centre = c.getLocalBounds().getCentre().toFloat();
             mouse.move (mouse.pointOf (c, centre));
             mouse.press (mouse.pointOf (c, centre));
             for (int dy = 4; dy <= 40; dy += 4)
                 mouse.drag (mouse.pointOf (c, centre.translated (0.0f, (float) -dy)));
             mouse.release (mouse.pointOf (c, centre.translated (0.0f, -40.0f)));
         } },
        { pid::Delay, "sync", [&] (juce::Component& c) { mouse.click (c, c.getLocalBounds().getCentre().toFloat()); } },
        { pid::Comb, "positive", [&] (juce::Component& c) {
             // A click on the half already chosen would change nothing, so the click goes 4 pixels
             // inside the opposite end: left when on, right when off.
             const bool on = static_cast<juce::Button&> (c).getToggleState();
             mouse.click (c, { on ? 4.0f : (float) c.getWidth() - 4.0f, (float) c.getHeight() / 2.0f });
         } },
        { pid::FilterClean, "mode", [&] (juce::Component& c) {
             // Picks a tile that is not selected: tile 2 if 1 is selected, otherwise tile 1.
             auto& stack = static_cast<ui::ChoiceStack&> (c);
             mouse.click (c, stack.tileBounds (stack.selected() == 1 ? 2 : 1).getCentre());
         } },
        { pid::Chorus, "division", [&] (juce::Component& c) {
             // The item is set directly, so no popup has to be driven. The synchronous
             // notification makes the change happen before the gesture counts are read. The step
             // of 3 wraps round, so with 8 items index 6 goes to 1.
             auto& box = static_cast<juce::ComboBox&> (c);
             box.setSelectedItemIndex ((box.getSelectedItemIndex() + 3) % box.getNumItems(), juce::sendNotificationSync);
         } },
    };
    for (const auto& c : cases)
    {
        const auto id = pid::effectPrefix (0, c.type) + c.name;
        SCOPED_TRACE (id);
        putType (rig, 0, c.type);
        test::pump (50);
        const auto* cell = editor.effectPanel->findCell (id);
        ASSERT_NE (cell, nullptr);
        auto& parameter = rig.parameter (id);
        const auto before = parameter.getValue();
        // The type change's own write-back must not land in the edit's undo step.
        ASSERT_TRUE (test::pumpUntil ([&] { return undo.canUndo() && treesWrittenBack (rig.processor); }));
        // From here the history can hold only what the action adds, which the description and
        // canUndo checks below depend on.
        undo.clearUndoHistory();
        {
            // The inner scope removes the listener before the undo, so only the action's own
            // gesture is counted.
            GestureCount gestures (parameter);
            c.act (*cell->component);
            EXPECT_NE (parameter.getValue(), before);
            EXPECT_EQ (gestures.begins, 1);
            EXPECT_EQ (gestures.ends, 1);
        }
        // Gestures end at once, but the undo step exists only when the timers have written the
        // value to the tree. Joining the descriptions with a bar also catches extra steps: a
        // second one would add "|" and its name.
        ASSERT_TRUE (test::pumpUntil ([&] { return undo.canUndo() && treesWrittenBack (rig.processor); }));
        // Every kind names its step after its parameter, as the hint bar's undo shows it.
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), parameter.getName (64));
        undo.undo();
        // The wait lets the restored value come back from the tree to the parameter.
        EXPECT_TRUE (test::pumpUntil ([&] { return parameter.getValue() == before; }));
        // The history was emptied before the edit, so anything left after one undo would mean the
        // edit took several steps.
        EXPECT_FALSE (undo.canUndo());
    }
}

// Checks which clicks open the menu, then answers it by hand. The interceptor stands in for the
// popup and keeps its target, its texts and its answer callback.
TEST (SlotPanel, ARightClickOnAKnobOpensTheModulationMenu)
{
    ShownRig rig;
    auto& editor = *rig.editor;
    auto& mouse = rig.mouse;
    putType (rig, 2, pid::Comb);
    // The panel belongs to the selected slot, so slot 2 must be selected before its knob can be
    // found there.
    editor.chainView.setSelectedSlot (2);
    ASSERT_EQ (editor.selectedSlot, 2);

    juce::Component* target = nullptr;
    std::function<void (int)> answer;
    juce::StringArray items;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu& menu, juce::Component& t, std::function<void (int)> done) {
        target = &t;
        answer = std::move (done);
        // The iterator does not descend into submenus, so the names looked for below must be
        // top-level items.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text);
    });
    const auto id = pid::effectPrefix (2, pid::Comb) + "feedback";
    auto& knob = *editor.effectPanel->findCell (id)->component;
    mouse.click (knob, knob.getLocalBounds().getCentre().toFloat());   // a left click opens nothing
    EXPECT_EQ (target, nullptr);
    auto& background = *editor.effectPanel;
    // A right click on bare panel must leave the target null, so the menu belongs to the controls
    // and not to the panel around them.
    mouse.click (background, { 3.0f, 3.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (target, nullptr);
    mouse.click (knob, knob.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    // The interceptor holds references to this test's locals, so it is removed before they go out
    // of scope.
    ui::interceptContextMenusForTesting ({});
    ASSERT_EQ (target, &knob);
    EXPECT_TRUE (items.contains ("LFO 3"));
    EXPECT_TRUE (items.contains ("Slot Env B"));

    // The knob reference is dead after this rebuild; from here on the route is checked by
    // parameter ID.
    editor.rebuildSlotPanel();   // the menu's answer outlives its panel
    // Menu results count from 1 and source indices from 0, so answer 3 means LFO 3, stored as
    // index 2.
    answer (3);
    const auto& routes = rig.processor.modulation.matrix().published()->routes;
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].srcKind, ModRoute::lfoSource);
    EXPECT_EQ (routes[0].srcIndex, 2);
    EXPECT_EQ (routes[0].dest, id);
    EXPECT_FLOAT_EQ (routes[0].amount, 0.2f);
    // A destination slot of 0 or more shows that the parameter ID was resolved to a real target,
    // not just stored as text.
    EXPECT_GE (routes[0].destSlot, 0);
}

// A menu closes some time after its editor and answers later still, when a host may have deleted
// the processor too: an answer past the editor reaches nothing.
TEST (SlotPanel, AMenuAnswerAfterTheEditorClosedChangesNothing)
{
    EditorRig rig;
    putType (rig, 0, pid::Comb);
    std::function<void (int)> answer;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component&, std::function<void (int)> done) {
        answer = std::move (done);
    });
    const auto* cell = rig.editor->effectPanel->findCell (pid::effectPrefix (0, pid::Comb) + "feedback");
    ASSERT_NE (cell, nullptr);
    // Opened by a direct call, since this rig has no window to take a mouse press.
    rig.editor->effectPanel->showModulationMenu (*cell, *cell->component);
    ui::interceptContextMenusForTesting ({});
    ASSERT_NE (answer, nullptr);

    // Only the editor goes. The processor stays alive here so that its routes can still be read
    // after the late answer.
    rig.editor.reset();
    answer (3);   // LFO 3
    EXPECT_TRUE (rig.processor.modulation.matrix().published()->routes.empty());
}

// A touch held on a knob or a toggle opens the modulation menu, and the lift leaves the toggle alone.
TEST (SlotPanel, ALongPressOpensTheMenuWithoutSwitching)
{
    ShownRig rig;
    auto& editor = *rig.editor;
    auto& mouse = rig.mouse;
    // A shared resource is one object for all its holders, so this is the same long-press timer
    // that the controls use.
    juce::SharedResourcePointer<ui::touch::LongPress> longPress;
    // Makes every mouse event count as a touch, so the mouse driver can play a finger.
    ui::touch::setTouchTest ([] (const juce::MouseEvent&) { return true; });
    juce::Component* target = nullptr;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component& t, std::function<void (int)>) { target = &t; });
    putType (rig, 0, pid::Delay);
    for (auto* name : { "feedback", "sync" })
    {
        SCOPED_TRACE (name);
        const auto id = pid::effectPrefix (0, pid::Delay) + name;
        auto& control = *editor.effectPanel->findCell (id)->component;
        const auto before = rig.value (id);
        // Cleared for each control, or the second could pass on the menu the first one opened.
        target = nullptr;
        const auto p = mouse.pointOf (control, control.getLocalBounds().getCentre().toFloat());
        mouse.move (p);
        mouse.press (p);
        // Fires the hold by hand between press and lift, so the test needs no real waiting time.
        // After the release there would be no press left to hold.
        longPress->timerCallback();
        mouse.release (p);
        EXPECT_EQ (target, &control);
        EXPECT_EQ (rig.value (id), before);
    }
    // Both hooks stay in force beyond this test. The first refers to a local of this one, and the
    // second would turn later tests' mouse clicks into touches.
    ui::interceptContextMenusForTesting ({});
    ui::touch::setTouchTest ({});
}

// The half released on decides a segmented switch; the middle belongs to the right half.
TEST (SlotPanel, ASegmentedSwitchTakesTheHalfReleasedOn)
{
    ShownRig rig;
    auto& editor = *rig.editor;
    auto& mouse = rig.mouse;
    putType (rig, 0, pid::Comb);
    const auto id = pid::effectPrefix (0, pid::Comb) + "positive";
    auto& button = *editor.effectPanel->findCell (id)->component;
    const auto y = (float) button.getHeight() / 2.0f;
    // Left gives off, the exact middle on, left off, and left again stays off. The repeated click
    // tells this control from a toggle, which would switch back on.
    for (auto [x, on] : { std::pair { 2.0f, false }, { (float) button.getWidth() / 2.0f, true }, { 2.0f, false }, { 2.0f, false } })
    {
        mouse.click (button, { x, y });
        EXPECT_EQ (rig.value (id), on ? 1.0f : 0.0f) << x;
    }
    // The right click opens the modulation menu, taken here: a real one would stay open past the test.
    juce::Component* menuTarget = nullptr;
    ui::interceptContextMenusForTesting ([&] (const juce::PopupMenu&, juce::Component& t, std::function<void (int)>) { menuTarget = &t; });
    // Aimed at the right half while the switch is off: if the right click also acted as a press,
    // the value would become 1.
    mouse.click (button, { (float) button.getWidth() - 2.0f, y }, juce::ModifierKeys::rightButtonModifier);
    ui::interceptContextMenusForTesting ({});
    EXPECT_EQ (menuTarget, &button);
    EXPECT_EQ (rig.value (id), 0.0f);
}

// Tells a kept panel from a rebuilt one by its address. Each address is therefore taken after
// putType, which always rebuilds.
TEST (SlotPanel, RebuildsOnlyWhenItMust)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    putType (rig, 0, pid::Reverb);
    putType (rig, 3, pid::EchoChamber);
    // Slot 0 is still selected, so this is the Reverb panel even though slot 3 was written last.
    const auto* shown = editor.effectPanel.get();
    editor.chainView.setSelectedSlot (0);   // the shown slot again
    EXPECT_EQ (editor.effectPanel.get(), shown);
    editor.chainView.setSelectedSlot (3);
    EXPECT_NE (editor.effectPanel.get(), shown);
    EXPECT_EQ (editor.effectPanel->getTitle(), "EchoChamber");

    // The echo chamber's page survives a rebuild and the wide switch.
    editor.effectPanel->pageButton (2)->triggerClick();   // the click arrives as a message
    EXPECT_TRUE (test::pumpUntil ([&] { return editor.panelPages[7] == 2; }));
    editor.setSize (1400, 700);
    ASSERT_TRUE (editor.wide);
    EXPECT_EQ (editor.effectPanel->getCurrentPage(), 2);

    struct Case
    {
        pid::EffectType type;
        bool rebuilds;
    };
    // These types pair with whether a change of layout replaces their panel; for the others the
    // same panel is laid out again.
    for (const auto& c : { Case { pid::EQ, true }, Case { pid::Multiband, true }, Case { pid::EchoChamber, true },
                           Case { pid::Splinter, true }, Case { pid::Reverb, false }, Case { pid::Plate, false } })
    {
        putType (rig, 3, c.type);
        const auto* before = editor.effectPanel.get();
        // Flips to the other layout each time round, so the cases alternate in direction: the
        // first goes from wide to normal, the second back.
        editor.setSize (editor.wide ? 960 : 1400, editor.wide ? 668 : 700);
        EXPECT_EQ (editor.effectPanel.get() != before, c.rebuilds) << c.type;
    }

    // Emptying the slot removes the strip but keeps a panel, with no cells and a fallback accent
    // colour.
    putType (rig, 3, pid::None);
    EXPECT_EQ (editor.slotStrip, nullptr);
    EXPECT_EQ (editor.effectPanel->getCells().size(), 0u);
    EXPECT_EQ (editor.effectPanel->getAccent(), juce::Colour (0xff5aa9ff));

    // On the routing page a new type still builds the panel and the strip, but they must come up
    // hidden.
    editor.chainView.setPage (ui::ChainView::routingPage);
    putType (rig, 3, pid::Comp);
    EXPECT_FALSE (editor.effectPanel->isVisible());
    EXPECT_FALSE (editor.slotStrip->isVisible());
}

// The stereo cell has three states: present but not shown for Comp, absent for Delay, present and
// shown for TwinFilter.
TEST (SlotPanel, TheStripFollowsTheType)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    // Looked up again at each call, because putType replaces the strip and a stored cell pointer
    // would dangle.
    const auto stereo = [&] { return editor.slotStrip->findCell (pid::slotStereoID (0)); };
    putType (rig, 0, pid::Comp);
    ASSERT_NE (stereo(), nullptr);
    EXPECT_FALSE (stereo()->shown);
    EXPECT_TRUE (editor.slotStrip->findCell (pid::slotGlideID (0))->newRow);
    EXPECT_TRUE (editor.slotStrip->findCell (pid::slotLawID (0))->inHeader);

    putType (rig, 0, pid::Delay);
    EXPECT_EQ (stereo(), nullptr);
    const auto* mode = editor.slotStrip->findCell (pid::effectPrefix (0, pid::Delay) + "mode");
    ASSERT_NE (mode, nullptr);   // found through the fallback tree
    EXPECT_TRUE (mode->newRow);
    EXPECT_TRUE (mode->component->isVisible());

    putType (rig, 0, pid::TwinFilter);
    ASSERT_NE (stereo(), nullptr);
    EXPECT_TRUE (stereo()->shown);
    EXPECT_TRUE (dynamic_cast<juce::SettableTooltipClient&> (*stereo()->component).getTooltip().startsWith ("Stereo: separate filter"));
    // Tooltips from the hint tables: a label, ": " and the hint; an entry's own tooltip stays.
    putType (rig, 0, pid::Comp);
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (*editor.effectPanel->findCell (pid::effectPrefix (0, pid::Comp) + "attack")->component)
                   .getTooltip(),
               "Attack: How quickly compression catches loud peaks");
}

// Follows viewerActive, the flag in each slot's scope tap: it must be set just while a view of
// that slot exists, and cleared when the selection moves on or the slot is emptied.
TEST (SlotPanel, TheVisualKeepsItsModeAndFeedsTheScopeOnlyWhileItExists)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& modulation = rig.processor.modulation;
    // The explicit return type matters: without it the lambda would return the tap by value
    // instead of the engine's own.
    const auto taps = [&] (int slot) -> ScopeTap& { return modulation.scope (slot); };
    putType (rig, 0, pid::Comb);
    putType (rig, 1, pid::EchoChamber);
    test::pump (100);   // the chain view sees the new types
    auto* scope = dynamic_cast<ui::FxScope*> (editor.visual.get());
    ASSERT_NE (scope, nullptr);
    EXPECT_EQ (scope->getMode(), 1);   // a new processor starts in Spectrum
    EXPECT_EQ (taps (0).viewerActive.load(), true);
    // Chosen on slot 0's scope, which the next line replaces. The companion scope of slot 1 must
    // start in the same mode, so the choice has to survive the view it was made in.
    scope->selectMode (2);
    editor.chainView.setSelectedSlot (1);
    EXPECT_EQ (taps (0).viewerActive.load(), false);
    EXPECT_EQ (taps (1).viewerActive.load(), true);
    auto* echo = dynamic_cast<ui::EchoChamberView*> (editor.visual.get());
    ASSERT_NE (echo, nullptr);
    ASSERT_NE (dynamic_cast<ui::FxScope*> (editor.visualCompanion.get()), nullptr);
    EXPECT_EQ (static_cast<ui::FxScope*> (editor.visualCompanion.get())->getMode(), 2);

    // The Tone page shows the echo view's tone display; Character hides it.
    for (auto [page, visible, eq] : { std::tuple { 3, true, true }, { 4, false, false }, { 0, true, false } })
    {
        // The click arrives as a message, so the loop pumps before it looks. The echo pointer
        // stays usable because changing the page keeps the same view.
        editor.effectPanel->pageButton (page)->triggerClick();
        test::pump (20);
        EXPECT_EQ (editor.visual->isVisible(), visible) << page;
        EXPECT_EQ (echo->showEq, eq) << page;
    }

    // Emptying the slot destroys both views, so the scope and echo pointers must not be used past
    // this line.
    putType (rig, 1, pid::None);
    EXPECT_EQ (editor.visual, nullptr);
    EXPECT_EQ (editor.visualCompanion, nullptr);
    EXPECT_EQ (taps (1).viewerActive.load(), false);
}

// The audio thread stays free of locks and allocations while panels are rebuilt and knobs dragged.
TEST (SlotPanel, AudioThreadStaysCleanWhilePanelsRebuildAndKnobsMove)
{
    ShownRig rig;
    auto& editor = *rig.editor;
    auto& mouse = rig.mouse;

    // Declared after the rig, so it is destroyed first and never outlives the processor it refers
    // to.
    test::AudioThreadProbe probe (rig.processor);
    for (auto type : { pid::Comb, pid::EchoChamber, pid::TwinFilter, pid::Plate, pid::EQ, pid::Delay })
    {
        putType (rig, 0, type);
        test::pump (40);
        for (const auto& cell : editor.effectPanel->getCells())
            if (cell.isKnob && cell.component->isVisible())
            {
                // Drags only the first visible knob of each panel; the break below ends the
                // search.
                auto& knob = *cell.component;
                const auto centre = knob.getLocalBounds().getCentre().toFloat();
                mouse.move (mouse.pointOf (knob, centre));
                mouse.press (mouse.pointOf (knob, centre));
                mouse.drag (mouse.pointOf (knob, centre.translated (0.0f, -20.0f)));
                mouse.release (mouse.pointOf (knob, centre.translated (0.0f, -20.0f)));
                if (cell.badges != nullptr)
                    cell.badges->refresh();
                break;
            }
        test::pump (20);
    }
    // Finished before the counters are read, so the totals are final.
    probe.finish();
    // Without a minimum number of blocks, a probe that hardly ran would report no problems and the
    // test would pass for nothing.
    EXPECT_GT (probe.blocks.load(), 20);
    EXPECT_EQ (probe.dirty.load(), 0) << probe.firstProblem;
}
} // namespace
} // namespace tolvar
