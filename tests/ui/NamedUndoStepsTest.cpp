#include "PluginProcessor.h"
#include "support/EditorRig.h"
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

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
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
        processor.undoManager.undo();
        EXPECT_TRUE (test::pumpUntil ([&] { return std::abs (parameter->getValue() - before) < 1.0e-4f; }, 2000))
            << c.id << " " << parameter->getValue() << " " << before;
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
// that are no knob's, and a pick or clear in the effect picker, are each one undo step of its own
// named after the control or the action: the step before it stays apart even when left open, and
// undoing it returns the control's parameter.
TEST (NamedUndoSteps, EveryOtherGestureIsItsOwnStepNamedAfterItsControl)
{
    test::EditorRig rig;
    auto& processor = rig.processor;
    auto& editor = *rig.editor;
    auto& undo = processor.undoManager;
    // The LFO's division slider shows while Sync is on.
    parameterOf (processor, "lfo0.sync").setValueNotifyingHost (1.0f);
    parameterOf (processor, pid::slotTypeID (2)).setValueNotifyingHost (
        parameterOf (processor, pid::slotTypeID (2)).convertTo0to1 ((float) pid::Delay));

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
    };
    const auto flushed = [&] {
        processor.parameters.copyState();
        processor.effectParameters.copyState();
    };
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

        test::MouseDriver mouse (window != nullptr ? *window : c.panel);
        c.act (mouse);
        ASSERT_TRUE (test::pumpUntil ([&] { flushed(); return undo.getUndoDescriptions().size() >= 2; }, 5000))
            << undo.getUndoDescriptions().joinIntoString ("|");
        // What the trees flush later because of the gesture (a new type's host controls) joins its step.
        test::pumpUntil ([&] { flushed(); return false; }, 600);
        EXPECT_NE (parameter.getValue(), before);
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), c.step + "|Before");
        undo.undo();
        EXPECT_TRUE (test::pumpUntil ([&] { return parameter.getValue() == before; }, 2000)) << parameter.getValue() << " " << before;
        EXPECT_EQ (undo.getUndoDescriptions().joinIntoString ("|"), "Before");

        shown.reset();
        if (window != nullptr)
            window->removeChildComponent (&c.panel);
    }
}
} // namespace
} // namespace tolvar::ui
