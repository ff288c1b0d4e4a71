/*
 * Checks a slot's envelope panel: which controls each mode shows, how values are written, and how
 * its edits reach the parameters, the curve and the undo history. Tests set parameters through the
 * rig as a host would, let the panel catch up, and then read its components. Parameter changes
 * reach the tree with a delay, so tests that count undo steps flush the tree first and clear the
 * history afterwards. The last test builds the whole editor to see both envelopes made for a newly
 * selected slot.
 */
#include "support/EditorRig.h"
#include "ui/CurveShapes.h"
#include "ui/EffectPicker.h"
#include "ui/FollowFilterPanel.h"
#include "ui/SlotEnvelopePanel.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using Nodes = CurveEditor::Nodes;

// Envelope A of slot 2 in a 480 x 200 panel.
struct PanelRig
{
    explicit PanelRig (int width = 480)
    {
        panel = std::make_unique<SlotEnvelopePanel> (processor.parameters, processor.modulation, 2, 0);
        panel->setSize (width, 200);
        processor.parameters.copyState();   // writes the parameters into the tree, as its timer would
        // Building the panel and flushing the tree may leave undo steps; a test should find only
        // its own.
        processor.undoManager.clearUndoHistory();
    }

    // Takes the name without the slot and envelope part, which the panel's prefix adds. The
    // parameter has to exist, since the reference is made from the pointer.
    juce::RangedAudioParameter& parameter (const juce::String& name)
    {
        auto* p = processor.parameters.getParameter (panel->prefix + name);
        jassert (p != nullptr);
        return *p;
    }
    // Takes the value in the parameter's own units, such as 1000 for a release in ms, and converts
    // it to the 0 to 1 range that the host call needs.
    void set (const juce::String& name, float value)
    {
        auto& p = parameter (name);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
    float value (const juce::String& name) { auto& p = parameter (name); return p.convertFrom0to1 (p.getValue()); }
    // Brings everything up to date in order: parameters into the tree, then the panel's timer
    // work, then whatever either of them left to the message loop.
    void settle()
    {
        processor.parameters.copyState();
        panel->timerCallback();
        test::pump (20);
    }
    // Each slot has two envelopes in a row, so A of slot 2 is at index 4.
    SlotEnvelope& envelope() { return processor.modulation.envelope (2 * 2); }
    // Writes the points straight into the processor's envelope, past the curve editor, to give a
    // test a known start.
    void setCurve (const Nodes& nodes) { envelope().setNodes (nodes.data(), (int) nodes.size()); }

    // Declared first so that it outlives the panel, which is built on its parameters.
    TolvarAudioProcessor processor;
    std::unique_ptr<SlotEnvelopePanel> panel;
};

TEST (SlotEnvelopePanel, EachModeShowsItsOwnControls)
{
    struct Case
    {
        int mode;
        bool freeRate;
        int law;
        // Names from the controls table below. A control whose name is absent has to be hidden, so
        // each case checks the whole table.
        std::vector<const char*> shown;
    };
    // The pairs differ in one setting: in mode 0 the Free rate swaps shuffle for freeRate, and in
    // mode 1 law 2 adds followThreshold to the controls of law 0.
    const Case cases[] = {
        { 0, false, 0, { "rate", "grid", "snap", "pencil", "shapes", "shuffle" } },
        { 0, true, 0, { "rate", "grid", "snap", "pencil", "shapes", "freeRate" } },
        { 1, false, 0, { "attack", "release", "gain", "law", "filter" } },
        { 1, false, 2, { "attack", "release", "gain", "law", "followThreshold", "filter" } },
        { 2, false, 0, { "rate", "grid", "pencil", "shapes", "threshold", "filter" } },
        { 3, true, 0, { "rate", "freeRate", "smooth" } },
        { 4, false, 0, { "threshold", "adsr", "filter" } },
    };
    PanelRig rig;
    auto& p = *rig.panel;
    // One name can stand for several components that appear together, such as the four ADSR
    // sliders or the shuffle slider with its label.
    const std::vector<std::pair<const char*, std::vector<juce::Component*>>> controls = {
        { "rate", { &p.rateBox } },
        { "grid", { &p.gridBox } },
        { "snap", { &p.snapButton } },
        { "pencil", { &p.pencilButton } },
        { "shapes", { &p.shapesButton } },
        { "shuffle", { &p.shuffleSlider, &p.shuffleLabel } },
        { "freeRate", { &p.freeRateSlider } },
        { "attack", { &p.attackSlider } },
        { "release", { &p.releaseSlider } },
        { "gain", { &p.followGainSlider } },
        { "law", { &p.lawBox } },
        { "followThreshold", { &p.followThresholdSlider } },
        { "threshold", { &p.thresholdSlider } },
        { "smooth", { &p.smoothSlider } },
        { "adsr", { &p.adsrAttackSlider, &p.adsrDecaySlider, &p.adsrSustainSlider, &p.adsrReleaseSlider } },
        { "filter", { &p.filterButton } },
    };
    for (const auto& c : cases)
    {
        rig.set ("mode", (float) c.mode);
        // Rate 36 is Free and 10 is 1 bar.
        rig.set ("rate", c.freeRate ? 36.0f : 10.0f);
        rig.set ("followLaw", (float) c.law);
        // Without this the controls of the case before would still be showing.
        rig.settle();
        EXPECT_EQ (p.shownMode, c.mode);
        for (const auto& [name, components] : controls)
        {
            // The name is captured as a juce::String so that the comparison is by text; two const
            // char pointers would be compared by address.
            const bool expected = std::find_if (c.shown.begin(), c.shown.end(), [n = juce::String (name)] (const char* s) { return n == s; })
                                  != c.shown.end();
            for (auto* component : components)
            {
                EXPECT_EQ (component->isVisible(), expected) << "mode " << c.mode << (c.freeRate ? " free" : "") << " law " << c.law << ": " << name;
                if (expected)
                {
                    // A visible control must also lie wholly inside the 480 x 200 panel.
                    EXPECT_TRUE (p.getLocalBounds().contains (component->getBounds())) << c.mode << ": " << name;
                }
            }
        }
        EXPECT_TRUE (p.modeBox.isVisible());
        EXPECT_TRUE (p.curveEditor->isVisible());
        // One button serves two detectors. The tooltip is checked in modes 0 and 3 as well, where
        // the button is hidden.
        EXPECT_EQ (p.filterButton.getTooltip().startsWith ("Trigger detector"), c.mode == 2 || c.mode == 4) << c.mode;
    }
}

TEST (SlotEnvelopePanel, RateMenuPlacesTwelveBarsFifthAndFreeRunIsTwoGestures)
{
    PanelRig rig;
    auto& box = rig.panel->rateBox;
    EXPECT_EQ (box.getItemText (3), "16 bars");
    EXPECT_EQ (box.getItemText (4), "12 bars");
    // An item's id is the rate value plus 1, so 12 bars is value 37, after Free at 36. It stands
    // between 16 and 8 bars in the list by position, not by number.
    EXPECT_EQ (box.getItemId (4), 38);
    EXPECT_EQ (box.getItemText (5), "8 bars");
    EXPECT_EQ (box.getItemId (5), 5);
    EXPECT_EQ (box.getItemText (box.getNumItems() - 1), "Free run");
    EXPECT_EQ (box.getSelectedId(), 11) << "1 bar";

    // This one item sets two parameters, freeRun to 1 and rate to 36, and its own id has to stay
    // selected although the rate alone would point to id 37.
    box.setSelectedId (SlotEnvelopePanel::freeRunId, juce::sendNotificationSync);
    EXPECT_EQ (rig.value ("freeRun"), 1.0f);
    EXPECT_EQ (rig.value ("rate"), 36.0f);
    EXPECT_EQ (box.getSelectedId(), (int) SlotEnvelopePanel::freeRunId);
    EXPECT_EQ (box.getText(), "Free run");
    rig.processor.parameters.copyState();   // the tree records parameter changes on its own timer
    // Undoes until nothing is left, so the result does not depend on how many steps the choice was
    // recorded in.
    while (rig.processor.undoManager.canUndo())
        rig.processor.undoManager.undo();
    EXPECT_EQ (rig.value ("rate"), 10.0f);
    EXPECT_EQ (rig.value ("freeRun"), 0.0f);
    // Brings free run back, so that choosing plain Free next has something to turn off.
    while (rig.processor.undoManager.canRedo())
        rig.processor.undoManager.redo();

    // Id 37 is rate 36, the same rate as before, so the text can change only because freeRun is
    // cleared.
    box.setSelectedId (37, juce::sendNotificationSync);
    EXPECT_EQ (rig.value ("freeRun"), 0.0f);
    EXPECT_EQ (rig.value ("rate"), 36.0f);
    EXPECT_EQ (box.getText(), "Free");

    rig.set ("freeRun", 1.0f);
    // Rate 4 is id 5, which is 8 bars.
    rig.set ("rate", 4.0f);
    test::pump (10);
    EXPECT_EQ (box.getText(), "8 bars") << "free run without the Free rate shows the length";
}

TEST (SlotEnvelopePanel, ValueTextsFollowTheirWidth)
{
    struct Ms { double ms; bool unit; const char* text; };
    // The flag drops "ms" but not "s", since a bare 1.5 would read as milliseconds. Without the
    // unit, 8 keeps one decimal and 12.5 loses its own.
    for (const auto& c : { Ms { 1500, true, "1.5 s" }, Ms { 1500, false, "1.5 s" }, Ms { 250, true, "250 ms" },
                           Ms { 2.5, true, "2.5 ms" }, Ms { 12.5, false, "12" }, Ms { 8, false, "8.0" } })
        EXPECT_EQ (SlotEnvelopePanel::compactMs (c.ms, c.unit), c.text) << c.ms;

    PanelRig rig (700);
    auto& p = *rig.panel;
    rig.set ("mode", 1.0f);
    rig.set ("followGain", 3.2f);
    rig.set ("release", 1000.0f);
    rig.settle();
    // The text depends on the slider's width, with units spelled out at 64 and above, so the width
    // is checked before the text.
    ASSERT_GE (p.attackSlider.getWidth(), 64);
    EXPECT_EQ (p.attackSlider.getTextFromValue (p.attackSlider.getValue()), "Atk 8.0 ms");
    EXPECT_EQ (p.followGainSlider.getTextFromValue (p.followGainSlider.getValue()), "Gain 3.2 dB");
    EXPECT_EQ (p.releaseSlider.getTextFromValue (p.releaseSlider.getValue()), "Rel 1.0 s");
    p.setSize (200, 200);
    ASSERT_LT (p.attackSlider.getWidth(), 64);
    // Below 64 the gain also loses its decimal, 3.2 becoming 3, while a release in seconds still
    // shows its unit.
    EXPECT_EQ (p.attackSlider.getTextFromValue (p.attackSlider.getValue()), "Atk 8.0");
    EXPECT_EQ (p.followGainSlider.getTextFromValue (p.followGainSlider.getValue()), "Gain 3");
    EXPECT_EQ (p.releaseSlider.getTextFromValue (1500.0), "Rel 1.5 s");

    // These sliders belong to mode 4 and are hidden now, but their texts can still be asked for.
    // Sustain runs from 0 to 1 and is written as a percentage.
    EXPECT_EQ (p.adsrAttackSlider.getTextFromValue (12.0), "A 12");
    EXPECT_EQ (p.adsrReleaseSlider.getTextFromValue (1500.0), "R 1.5 s");
    EXPECT_EQ (p.adsrSustainSlider.getTextFromValue (0.7), "S 70%");
    p.setSize (700, 200);
    rig.set ("mode", 2.0f);
    rig.settle();
    ASSERT_GE (p.thresholdSlider.getWidth(), 64);
    EXPECT_EQ (p.thresholdSlider.getTextFromValue (-30.0), "Thr -30 dB");
}

TEST (SlotEnvelopePanel, PitchPolarityShowsTheScaleAtOnceAndNarrowPanelsMoveItToTheSecondRow)
{
    PanelRig rig (700);
    auto& p = *rig.panel;
    ASSERT_NE (p.polaritySwitch, nullptr);
    EXPECT_FALSE (p.scaleBox.isVisible());
    rig.set ("polarity", 2.0f);
    // The timer callback is not called by hand here; a short run of the message loop has to be
    // enough.
    test::pump (10);
    EXPECT_TRUE (p.scaleBox.isVisible()) << "without waiting for the timer";
    EXPECT_EQ (p.scaleBox.getY(), 7) << "a wide panel keeps it in the first row";
    p.setSize (330, 200);
    // Sharing the snap button's top edge is what puts it in the second row. There it ends 8 before
    // the panel's right edge and must leave the shuffle slider free.
    EXPECT_EQ (p.scaleBox.getY(), p.snapButton.getY()) << "a narrow one moves it to the second";
    EXPECT_EQ (p.scaleBox.getRight(), 330 - 8);
    EXPECT_FALSE (p.scaleBox.getBounds().intersects (p.shuffleSlider.getBounds()));
}

TEST (SlotEnvelopePanel, ShuffleDragMovesTheRidingPointsAsOneUndoStep)
{
    juce::Component window;
    window.setSize (480, 200);
    PanelRig rig;
    auto& p = *rig.panel;
    // The panel is put in a window because the mouse events below are sent to the window and have
    // to find the slider inside it.
    window.addAndMakeVisible (p);
    rig.set ("grid", 5.0f);   // 8 divisions: odd lines at 1/8, 3/8, 5/8, 7/8
    rig.set ("shuffle", 0.0f);
    rig.settle();
    const Nodes start { { 0.0f, 0.2f, 0.0f, 0 }, { 0.125f, 0.9f, 0.0f, 0 }, { 0.251f, 0.5f, 0.0f, 0 },
                        { 0.376f, 0.3f, 0.0f, 0 }, { 1.0f, 0.2f, 0.0f, 0 } };
    rig.setCurve (start);
    test::OnDesktop shown (window);
    rig.processor.undoManager.clearUndoHistory();

    rig.set ("shuffle", 0.8f);
    test::pump (10);
    EXPECT_EQ (p.curveEditor->readNodes()[1].x, 0.125f) << "the host moving Shuffle moves no points";
    // Back to 0, so that the drag starts from straight lines and the points still sit where the
    // test put them.
    rig.set ("shuffle", 0.0f);
    test::pump (10);
    // Flushes the two host changes before the history is cleared; left pending, they could be
    // recorded later and appear beside the drag's own step.
    rig.processor.writeTreesWithoutUndo();
    auto& undo = rig.processor.undoManager;
    undo.clearUndoHistory();

    test::MouseDriver mouse (window);
    auto& slider = p.shuffleSlider;
    const auto y = (float) slider.getHeight() / 2.0f;
    const auto from = mouse.pointOf (slider, { 1.0f, y });
    mouse.move (from);
    mouse.press (from);
    // Ten moves of 5% of the width end in the middle of the slider, so the points are moved many
    // times within one gesture.
    for (int i = 1; i <= 10; ++i)
        mouse.drag (from + juce::Point<float> ((float) slider.getWidth() * 0.05f * (float) i, 0.0f));
    mouse.release (from + juce::Point<float> ((float) slider.getWidth() * 0.5f, 0.0f));
    test::pump (10);

    // Where the drag ends depends on the slider's own mapping, so the value is read back and the
    // expected positions are worked out from it. Above 0.2 the shift is large enough to tell from
    // no shift.
    const float s = juce::jlimit (0.0f, 1.0f, rig.value ("shuffle"));
    ASSERT_GT (s, 0.2f);
    const auto moved = p.curveEditor->readNodes();
    ASSERT_EQ (moved.size(), start.size());
    // Full shuffle moves an odd line by half a division, 1/16. With s at 0.5 this point would go
    // to 0.125 + 0.03125 = 0.15625, and the one near 3/8 to 0.40725, keeping its 0.001.
    EXPECT_NEAR (moved[1].x, 0.125f + s / 16.0f, 1e-5f) << "on the first odd line";
    EXPECT_EQ (moved[2].x, 0.251f) << "an even line does not move";
    EXPECT_NEAR (moved[3].x, 0.375f + s / 16.0f + 0.001f, 1e-5f) << "within 0.0025 of 3/8, it keeps its offset";
    EXPECT_EQ (moved[0].x, 0.0f);
    EXPECT_EQ (moved[4].x, 1.0f);
    // Whatever the tree's timer flushes later, the drag is one step holding Shuffle and the points.
    test::pump (100);
    rig.processor.parameters.copyState();
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("Move envelope points with the shuffle"));
    // One undo has to restore the points and the Shuffle value together and leave nothing behind
    // it.
    undo.undo();
    EXPECT_EQ (p.curveEditor->readNodes()[1].x, 0.125f);
    EXPECT_EQ (p.curveEditor->readNodes()[3].x, 0.376f);
    EXPECT_EQ (rig.value ("shuffle"), 0.0f);
    EXPECT_FALSE (undo.canUndo());
    undo.redo();
    EXPECT_NEAR (p.curveEditor->readNodes()[1].x, 0.125f + s / 16.0f, 1e-5f);
    EXPECT_EQ (rig.value ("shuffle"), s);
}

TEST (SlotEnvelopePanel, ShapesMenuAppliesANamedShapeWithTheGivenGenerator)
{
    PanelRig rig;
    auto& p = *rig.panel;
    const auto menu = p.buildShapesMenu();
    juce::StringArray texts;
    // The iterator also visits separators, which would shift the positions checked below.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            texts.add (it.getItem().text);
    EXPECT_EQ (texts.size(), 10);
    EXPECT_EQ (texts[8], "Random Steps");
    EXPECT_EQ (texts[9], "Randomise");

    rig.set ("grid", 10.0f);   // 64 divisions: eight steps
    rig.set ("shuffle", 1.0f);
    rig.settle();
    // Two generators with the same seed give the same numbers: one goes to the panel, the other
    // makes the expected curve.
    juce::Random seeded (7), reference (7);
    // Item ids count from 1, so 9 is the text at index 8, Random Steps.
    p.shapesChosen (9, seeded);
    const auto steps = p.curveEditor->readNodes();
    // Shuffle is at 1 in the panel, yet the curve has to match the one made here with 0.0f.
    const auto expected = curveShapes::randomSteps (64, 0.0f, reference);
    // Eight steps of two points each.
    ASSERT_EQ (steps.size(), 16u);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ (steps[i].x, expected[i].x) << i;
        EXPECT_EQ (steps[i].y, expected[i].y) << i;
    }
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Random Steps envelope");

    p.shapesChosen (7, seeded);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Decay envelope");
    juce::Random fresh (3);
    p.shapesChosen (SlotEnvelopePanel::randomiseItem, fresh);
    EXPECT_EQ (rig.processor.undoManager.getUndoDescription(), "Randomise envelope");
    const auto random = p.curveEditor->readNodes();
    // The number of points is itself random, so a range is checked and not an exact curve.
    EXPECT_GE (random.size(), 3u);
    EXPECT_LE (random.size(), 6u);

    // The choice of shape 1 has to be ignored in this mode; the number of points staying the same
    // shows it.
    rig.set ("mode", 1.0f);   // Follow draws a trace and takes no edit
    rig.settle();
    p.shapesChosen (1, fresh);
    EXPECT_EQ (p.curveEditor->readNodes().size(), random.size());
}

TEST (SlotEnvelopePanel, FilterButtonOpensTheDetectorOfTheModeAndLightsWithIt)
{
    struct Case { int mode; bool trigger; int height; };
    for (const auto c : { Case { 4, true, 156 }, Case { 1, false, 104 } })
    {
        // Each case gets its own window and rig, so the box and the detector setting of one case
        // cannot reach the next.
        juce::Component window;
        window.setSize (600, 400);
        PanelRig rig;
        window.addAndMakeVisible (*rig.panel);
        test::OnDesktop shown (window);
        rig.set ("mode", (float) c.mode);
        rig.settle();
        rig.panel->filterButton.triggerClick();
        // The click and the opening of the box need the message loop to run.
        test::pump (50);
        FollowFilterPanel* opened = nullptr;
        juce::CallOutBox* callOut = nullptr;
        // The box is a child of the window and the detector panel a child of the box, so the
        // search goes down two levels.
        for (auto* child : window.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                for (auto* inner : box->getChildren())
                    if (auto* f = dynamic_cast<FollowFilterPanel*> (inner))
                    {
                        opened = f;
                        callOut = box;
                    }
        ASSERT_NE (opened, nullptr) << c.mode;
        // The button's bounds are relative to the panel, so they are converted to the window,
        // which the box's bounds are relative to.
        const auto arrowAt = window.getLocalArea (rig.panel.get(), rig.panel->filterButton.getBounds());
        EXPECT_EQ (opened->trigger, c.trigger);
        EXPECT_EQ (opened->getBounds().getWidth(), 250);
        EXPECT_EQ (opened->getHeight(), c.height);
        EXPECT_TRUE (callOut->getBounds().expanded (30).intersects (arrowAt)) << "the box points at the button";
        // The box goes away through the message loop, so the loop runs again before the rig is
        // used, and neither pointer is used after this.
        callOut->dismiss();
        test::pump (50);

        EXPECT_FALSE (rig.panel->filterButton.getToggleState());
        // These ids are used without the panel's prefix, so the parameter is fetched from the
        // processor and not through the rig's helper.
        auto* on = rig.processor.parameters.getParameter (c.trigger ? "trigger.filter.on" : "follow.filter.on");
        on->setValueNotifyingHost (1.0f);
        // The button takes up the changed parameter in the timer callback, called here by hand to
        // avoid waiting.
        rig.panel->timerCallback();
        EXPECT_TRUE (rig.panel->filterButton.getToggleState());
        on->setValueNotifyingHost (0.0f);
    }
}

TEST (SlotEnvelopePanel, EveryRebuildOfTheSlotPanelMakesBothEnvelopesInTheSlotsAccent)
{
    test::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (TolvarAudioProcessorEditor::designWidth, TolvarAudioProcessorEditor::designHeight);
    ASSERT_NE (editor.envelopeA, nullptr);
    ASSERT_NE (editor.envelopeB, nullptr);
    EXPECT_EQ (editor.envelopeB->titleText, "ENV B");

    auto& type = rig.parameter (pid::slotTypeID (3));
    // The type is set before the slot is selected, so the panels made for slot 3 have to start
    // with the colour of effect 5.
    type.setValueNotifyingHost (type.convertTo0to1 (5.0f));
    editor.chainView.setSelectedSlot (3);
    ASSERT_EQ (editor.selectedSlot, 3);
    // The pointers are fetched after the selection, because selecting a slot makes new panels and
    // earlier pointers would be stale.
    for (auto* envelope : { editor.envelopeA.get(), editor.envelopeB.get() })
    {
        EXPECT_EQ (envelope->prefix.substring (0, 7), "slot.3.");
        EXPECT_EQ (envelope->titleLabel.findColour (juce::Label::textColourId), EffectPicker::colourOf (5));
        // Compared with the current page, so the check holds whichever page the selection leaves
        // open.
        EXPECT_EQ (envelope->isVisible(), editor.page == ChainView::slotPage);
    }
    EXPECT_FALSE (editor.envelopeA->getBounds().intersects (editor.envelopeB->getBounds()));
    // Leaving the slot page hides the envelope, and coming back has to show it with bounds that
    // are not empty.
    editor.chainView.setPage (ChainView::lfoPage);
    EXPECT_FALSE (editor.envelopeA->isVisible());
    editor.chainView.setPage (ChainView::slotPage);
    EXPECT_TRUE (editor.envelopeA->isVisible());
    EXPECT_FALSE (editor.envelopeA->getBounds().isEmpty());
}
} // namespace
} // namespace tolvar::ui
