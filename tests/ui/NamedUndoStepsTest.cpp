#include "PluginProcessor.h"
#include "effects/EchoChamberStyles.h"
#include "support/EditorRig.h"
#include "support/ParameterValues.h"
#include "support/UiHarness.h"
#include "ui/CrossoverPanel.h"
#include "ui/EffectPicker.h"
#include "ui/FollowFilterPanel.h"
#include "ui/HintBar.h"
#include "ui/LFOPanel.h"
#include "ui/MasterPanel.h"
#include "ui/ModBadges.h"
#include "ui/PolaritySwitch.h"
#include "ui/SceneBar.h"
#include "ui/SettingsPanel.h"
#include "ui/SlotEnvelopePanel.h"
#include "ui/SlotPanelRules.h"
#include "ui/SlotSwap.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
void flushTrees (TolvarAudioProcessor& processor)
{
    processor.parameters.copyState();
    processor.effectParameters.copyState();
}

// Lets every later flush of the trees run, a type change's rebinding of its slot's host controls
// included.
void settle (TolvarAudioProcessor& processor)
{
    test::pumpUntil ([&] { flushTrees (processor); return false; }, 400);
}

// Called once the gesture's step is undone: the trees settle, and again after a redo and a second
// undo. The history is the earlier one with the step to redo named after the gesture, or the
// gesture's step on top of it with nothing to redo; nothing records a step of its own, and every
// parameter is where it was before or after the gesture. The hint bar, when given, names both.
void redoAndUndoAgain (TolvarAudioProcessor& processor, const juce::String& step, const juce::String& earlier,
                       const test::ParameterValues& before, const test::ParameterValues& after, HintBar* hints)
{
    auto& undo = processor.undoManager;
    const auto withStep = earlier.isEmpty() ? step : step + "|" + earlier;
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass == 0 ? "undone" : "undone after a redo");
        settle (processor);
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), earlier);
        EXPECT_EQ (undo.getRedoDescriptions().joinIntoString ("|"), step);
        EXPECT_EQ (before.changed(), "");
        if (hints != nullptr)
        {
            hints->timerCallback();
            EXPECT_EQ (hints->undo.getTooltip(), earlier.isEmpty() ? juce::String ("Nothing to undo") : "Undo " + earlier);
            EXPECT_EQ (hints->redo.getTooltip(), "Redo " + step);
        }
        if (pass == 1)
            break;

        ASSERT_TRUE (undo.redo());
        settle (processor);
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), withStep) << "redone";
        EXPECT_FALSE (undo.canRedo()) << "redone";
        EXPECT_EQ (after.changed(), "") << "redone";
        if (hints != nullptr)
        {
            hints->timerCallback();
            EXPECT_EQ (hints->undo.getTooltip(), "Undo " + step) << "redone";
        }
        ASSERT_TRUE (undo.undo());
    }
}

// A drag of any slider of the modulation and routing panels is one undo step named after its
// parameter, so the hint bar's undo says what it undoes.
TEST (NamedUndoSteps, SliderDragsInTheModulationAndRoutingPanelsNameTheirStep)
{
    TolvarAudioProcessor processor;
    auto& tree = processor.parameters;
    LFOPanel lfo (tree, processor.modulation, 0);
    lfo.setSize (240, 220);
    CrossoverPanel crossover (tree, processor.modulation, 4, 3);
    FollowFilterPanel trigger (tree, true);
    SlotEnvelopePanel envelope (tree, processor.modulation, 2, 0);
    envelope.setSize (480, 200);

    struct Case
    {
        juce::Component& panel;
        juce::Slider& slider;
        juce::String id;
        juce::Point<float> step;   // down for a knob, along for a bar
    };
    const Case cases[] = {
        { lfo, lfo.knobs[1].slider, lfo.knobs[1].parameterID, { 0.0f, 6.0f } },
        { lfo, lfo.knobs[2].slider, lfo.knobs[2].parameterID, { 0.0f, -6.0f } },
        { crossover, crossover.getRows()[1]->slider, crossover.getRows()[1]->id, { 8.0f, 0.0f } },
        { trigger, trigger.freqSlider, "trigger.filter.hz", { 8.0f, 0.0f } },
        { envelope, envelope.adsrAttackSlider, envelope.prefix + "adsrAttack", { 8.0f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        auto* parameter = tree.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        juce::Component window;
        window.setSize (c.panel.getWidth(), c.panel.getHeight());
        window.addAndMakeVisible (c.panel);
        test::OnDesktop shown (window);
        test::pump (120);
        c.slider.setVisible (true);
        if (c.slider.getWidth() < 20 || c.slider.getHeight() < 10)
            c.slider.setBounds (0, 0, 120, 30);
        processor.writeTreesWithoutUndo();
        processor.undoManager.clearUndoHistory();
        const auto before = parameter->getValue();
        const test::ParameterValues untouched (processor);

        test::MouseDriver mouse (window);
        const auto from = mouse.pointOf (c.slider, c.slider.getLocalBounds().toFloat().getCentre());
        mouse.move (from);
        mouse.press (from);
        for (int i = 1; i <= 8; ++i)
            mouse.drag (from + c.step * (float) i);
        mouse.release (from + c.step * 8.0f);
        ASSERT_NE (parameter->getValue(), before) << c.id;
        ASSERT_TRUE (test::pumpUntil ([&] { processor.parameters.copyState(); return processor.undoManager.canUndo(); })) << c.id;
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().joinIntoString ("|"), parameter->getName (64)) << c.id;
        settle (processor);
        const test::ParameterValues after (processor);
        processor.undoManager.undo();
        EXPECT_TRUE (test::pumpUntil ([&] { return std::abs (parameter->getValue() - before) < 1.0e-4f; }, 2000))
            << c.id << " " << parameter->getValue() << " " << before;
        SCOPED_TRACE (c.id);
        redoAndUndoAgain (processor, parameter->getName (64), {}, untouched, after, nullptr);
        window.removeChildComponent (&c.panel);
    }
}

juce::RangedAudioParameter& parameterOf (TolvarAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameters.getParameter (id);
    if (p == nullptr)
        p = processor.effectParameters.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

// What a keyboard nudge or a pick from the box's menu does: the next item, told asynchronously.
void pickNextItem (juce::ComboBox& box)
{
    box.setSelectedItemIndex ((box.getSelectedItemIndex() + 1) % box.getNumItems());
}

// A click on each kind of switch and choice control of the panels, a wheel turn on a knob, the drags
// that are no knob's, a pick or clear in the effect picker, an echo style, a swap, Match and a preset
// load, are each one undo step of its own named after the control or the action: the step before it
// stays apart even when left open, undoing it returns the control's parameter, and what the undo
// and a redo revert leaves no step of its own once the trees have flushed it.
TEST (NamedUndoSteps, EveryOtherGestureIsItsOwnStepNamedAfterItsControl)
{
    test::EditorRig rig;
    auto& processor = rig.processor;
    auto& editor = *rig.editor;
    auto& undo = processor.undoManager;
    // The LFO's division slider shows while Sync is on.
    parameterOf (processor, "lfo0.sync").setValueNotifyingHost (1.0f);
    const auto setType = [&] (int slot, pid::EffectType type) {
        auto& p = parameterOf (processor, pid::slotTypeID (slot));
        p.setValueNotifyingHost (p.convertTo0to1 ((float) type));
    };
    setType (2, pid::Delay);
    setType (5, pid::EchoChamber);
    setType (3, pid::Gate);
    // Away from its default, so that a double-click's reset moves it.
    auto& gateThreshold = parameterOf (processor, pid::effectPrefix (3, pid::Gate) + "threshold");
    gateThreshold.setValueNotifyingHost (gateThreshold.getValue() + 0.2f);
    // As a state load leaves them, empty slots switched off, so undoing the preset's load returns them.
    processor.setFullState (processor.getFullState());
    int tapeLoop = 0;
    while (juce::String (echochamber::styles[(size_t) tapeLoop].name) != "Tape Loop")
        ++tapeLoop;
    // A factory preset whose first slot holds another effect than the present one.
    auto& library = processor.presets;
    int preset = 0;
    const auto firstType = [&] (int index) {
        return (float) library.stateOf (index).getChildWithProperty ("id", pid::slotTypeID (0)).getProperty ("value", 0.0f);
    };
    while (preset + 1 < (int) library.presets.size() && firstType (preset) == processor.parameters.getRawParameterValue (pid::slotTypeID (0))->load())
        ++preset;

    LFOPanel lfo (processor.parameters, processor.modulation, 0);
    lfo.setSize (240, 220);
    SlotEnvelopePanel envelope (processor.parameters, processor.modulation, 1, 0);
    envelope.setSize (480, 200);
    FollowFilterPanel follower (processor.parameters, false);
    SceneBar scenes (processor.parameters, processor.modulation.sequencer());
    scenes.setSize (700, 30);
    MasterPanel master (processor);
    master.setSize (960, 150);
    SettingsPanel settings (processor);
    settings.setSize (SettingsPanel::width, SettingsPanel::height);
    HintBar hints (processor);
    hints.setSize (960, 30);
    // A twin filter's own envelope amount, shown as the first badge beside its frequency knob.
    const auto twin = pid::effectPrefix (4, pid::TwinFilter);
    ModBadges badges (processor.modulation, twin + "freq1");
    badges.ownAmount = processor.effectParameters.getParameter (twin + "freqMod1");
    badges.ownSource = [] { return SourceRef { ModRoute::slotEnvSource, 8 }; };
    badges.ownUndo = &processor.undoManager;
    juce::Component badgeHost;
    badgeHost.setSize (300, 360);
    badgeHost.addAndMakeVisible (badges);
    badges.setBounds (100, 150, 20, 80);
    badges.refresh();

    const auto click = [] (juce::Component& c) {
        return [&c] (test::MouseDriver& mouse) { mouse.click (c, c.getLocalBounds().getCentre().toFloat()); };
    };
    const auto doubleClick = [] (juce::Component& c) {
        return [&c] (test::MouseDriver& mouse) {
            const auto at = c.getLocalBounds().getCentre().toFloat();
            mouse.click (c, at);
            mouse.click (c, at);
        };
    };
    const auto nextItem = [] (juce::ComboBox& box) { return [&box] (test::MouseDriver&) { pickNextItem (box); }; };
    const auto name = [&] (const juce::String& id) { return parameterOf (processor, id).getName (64); };

    struct Case
    {
        const char* what;
        juce::Component& panel;
        std::function<void (test::MouseDriver&)> act;
        juce::String id;      // a parameter the gesture moves
        juce::String step;    // the name of its undo step
    };
    const juce::String env = envelope.prefix;
    const Case cases[] = {
        { "LFO shape", lfo, nextItem (*lfo.shapeBox), "lfo0.shape", name ("lfo0.shape") },
        { "LFO sync", lfo, click (*lfo.syncButton), "lfo0.sync", name ("lfo0.sync") },
        { "LFO division drag", lfo, [&] (test::MouseDriver& mouse) {
             auto& s = lfo.divisionSlider;
             const auto from = mouse.pointOf (s, s.getLocalBounds().getCentre().toFloat());
             mouse.move (from);
             mouse.press (from);
             for (int i = 1; i <= 8; ++i)
                 mouse.drag (from.translated (0.0f, -6.0f * (float) i));
             mouse.release (from.translated (0.0f, -48.0f));
         }, "lfo0.division", name ("lfo0.division") },
        { "LFO knob wheel", lfo, [&] (test::MouseDriver& mouse) {
             auto& s = lfo.knobs[1].slider;
             const auto at = mouse.pointOf (s, s.getLocalBounds().getCentre().toFloat());
             mouse.move (at);
             mouse.wheel (at, -0.2f);
         }, lfo.knobs[1].parameterID, name (lfo.knobs[1].parameterID) },
        { "envelope snap", envelope, click (envelope.snapButton), env + "gridSnap", name (env + "gridSnap") },
        { "envelope mode", envelope, nextItem (envelope.modeBox), env + "mode", name (env + "mode") },
        { "envelope rate", envelope, nextItem (envelope.rateBox), env + "rate", name (env + "rate") },
        { "envelope polarity", envelope, [&] (test::MouseDriver& mouse) {
             auto& p = *envelope.polaritySwitch;
             const int other = p.value == 0 ? 1 : 0;
             juce::Point<float> at;
             for (float x = 0.5f; x < (float) p.getWidth(); x += 1.0f)
                 if (p.segmentAt ({ x, (float) p.getHeight() / 2.0f }) == other)
                 {
                     at = { x + 2.0f, (float) p.getHeight() / 2.0f };
                     break;
                 }
             mouse.click (p, at);
         }, env + "polarity", name (env + "polarity") },
        { "follower filter switch", follower, click (follower.enableButton), "follow.filter.on", name ("follow.filter.on") },
        { "scene button", scenes, click (scenes.sceneButtons[3]), "seq.scene", name ("seq.scene") },
        { "scene switch", scenes, nextItem (scenes.switchBox), "seq.scene_switch", name ("seq.scene_switch") },
        { "master power", master, click (master.driveOn), "master.drive.on", name ("master.drive.on") },
        { "master mode", master, nextItem (master.driveMode), "master.drive.mode", name ("master.drive.mode") },
        { "master solo", master, click (master.solo), "master.bass.solo", name ("master.bass.solo") },
        { "drive position", master, click (master.drivePosition), "master.drive.position", name ("master.drive.position") },
        { "master knob double-click", master, doubleClick (master.output.slider), "output_gain", name ("output_gain") },
        { "slot knob double-click", editor, [&] (test::MouseDriver& mouse) {
             editor.chainView.setSelectedSlot (3);
             ASSERT_TRUE (test::pumpUntil ([&] {
                 return editor.effectPanel != nullptr && ! editor.effectPanel->getCells().empty()
                     && editor.effectPanel->getCells().front().id == gateThreshold.getParameterID()
                     && editor.effectPanel->getCells().front().component->isShowing();
             }));
             doubleClick (*editor.effectPanel->getCells().front().component) (mouse);
         }, gateThreshold.getParameterID(), gateThreshold.getName (64) },
        { "mix law", settings, nextItem (settings.mixLaw), "mix_law", name ("mix_law") },
        { "bypass", hints, click (hints.bypass), "bypass", name ("bypass") },
        { "own modulation badge drag", badgeHost, [&] (test::MouseDriver& mouse) {
             const auto from = mouse.pointOf (badges, { 9.0f, badges.badgeTop (0) + 6.0f });
             mouse.move (from);
             mouse.press (from);
             for (int i = 1; i <= 8; ++i)
                 mouse.drag (from.translated (0.0f, -5.0f * (float) i));
             mouse.release (from.translated (0.0f, -40.0f));
         }, twin + "freqMod1", name (twin + "freqMod1") },
        { "pick an effect", editor, [&] (test::MouseDriver& mouse) {
             editor.chainView.onPickEffect (4);
             const auto& tiles = editor.picker->getTiles();
             const auto tile = std::find_if (tiles.begin(), tiles.end(), [] (const auto& t) { return t.type == pid::Flanger; });
             ASSERT_NE (tile, tiles.end());
             mouse.click (*editor.picker, tile->bounds.getCentre());
         }, pid::slotTypeID (4), "Pick Flanger" },
        { "clear a slot", editor, [&] (test::MouseDriver& mouse) {
             editor.chainView.onPickEffect (2);
             mouse.click (editor.picker->clearButton, editor.picker->clearButton.getLocalBounds().getCentre().toFloat());
         }, pid::slotTypeID (2), "Clear slot 3" },
        { "echo style", editor, [&] (test::MouseDriver&) { applyEchoStyle (processor, 5, tapeLoop); },
          pid::effectPrefix (5, pid::EchoChamber) + "style", juce::String ("Echo style ") + echochamber::styles[(size_t) tapeLoop].name },
        { "swap slots", editor, [&] (test::MouseDriver&) { swapSlotsUndoably (processor, 2, 5); }, pid::slotTypeID (2), "Swap slots" },
        { "match", master, [&] (test::MouseDriver&) {
             master.shownDifference = 3.0f;
             master.match();
         }, "output_gain", "Match" },
        { "load a preset", editor, [&] (test::MouseDriver&) { library.loadPreset (preset); }, pid::slotTypeID (0),
          "load " + library.presets[(size_t) preset].name },
    };
    const auto flushed = [&] { flushTrees (processor); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& parameter = parameterOf (processor, c.id);
        std::unique_ptr<juce::Component> window;
        std::unique_ptr<test::OnDesktop> shown;
        if (&c.panel == &editor)
        {
            shown = std::make_unique<test::OnDesktop> (editor);
        }
        else
        {
            window = std::make_unique<juce::Component>();
            window->setSize (c.panel.getWidth(), c.panel.getHeight());
            window->addAndMakeVisible (c.panel);
            shown = std::make_unique<test::OnDesktop> (*window);
        }
        test::pump (120);
        flushed();
        processor.writeTreesWithoutUndo();
        undo.clearUndoHistory();
        // A step left open, as a knob drag leaves its own for the trees' later flushes.
        undo.beginNewTransaction ("Before");
        auto& gain = parameterOf (processor, "output_gain");
        gain.setValueNotifyingHost (gain.getValue() + 0.01f);
        flushed();
        const auto before = parameter.getValue();
        const test::ParameterValues untouched (processor);

        test::MouseDriver mouse (window != nullptr ? *window : c.panel);
        c.act (mouse);
        ASSERT_TRUE (test::pumpUntil ([&] { flushed(); return undo.getUndoDescriptions().size() >= 2; }, 5000))
            << undo.getUndoDescriptions().joinIntoString ("|");
        // What the trees flush later because of the gesture (a new type's host controls) joins its step.
        settle (processor);
        EXPECT_NE (parameter.getValue(), before);
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), c.step + "|Before");
        const test::ParameterValues after (processor);
        undo.undo();
        EXPECT_TRUE (test::pumpUntil ([&] { return parameter.getValue() == before; }, 2000)) << parameter.getValue() << " " << before;
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), "Before");
        // What an undo or redo reverts is flushed later too, and must neither record a step nor lose the redo.
        redoAndUndoAgain (processor, c.step, "Before", untouched, after, &hints);

        shown.reset();
        if (window != nullptr)
            window->removeChildComponent (&c.panel);
    }
}
} // namespace
} // namespace tolvar::ui
