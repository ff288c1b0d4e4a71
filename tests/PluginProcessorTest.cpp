/*
 * Runs a whole TolvarAudioProcessor and checks what a host and the message thread see of it.
 * Values set on the parameter trees travel on to the slot bindings and the audio graph, some at
 * once and some on the message thread, so the tests pump or settle messages before they look at
 * the latter. Whether the graph was rebuilt is read from the current core's address, which a
 * rebuild changes. A restored state or program must take effect during the call itself.
 */
#include "PluginProcessor.h"

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace tolvar
{
namespace
{
TEST (PluginProcessor, OwnsBothTreesWithOneUndoManager)
{
    TolvarAudioProcessor processor;
    EXPECT_EQ (processor.parameters.state.getType().toString(), "TolvarState");
    EXPECT_EQ (processor.effectParameters.state.getType().toString(), "TolvarEffects");
    EXPECT_EQ (processor.parameters.undoManager, &processor.undoManager);
    EXPECT_EQ (processor.effectParameters.undoManager, &processor.undoManager);
    EXPECT_EQ (&processor.parameters.processor, &processor);
    // The effect tree belongs to effectHost, a processor of its own, so its parameters stay out of
    // the list the host counts on the next line.
    EXPECT_EQ (&processor.effectParameters.processor, &processor.effectHost);
    EXPECT_EQ (processor.getParameters().size(), 797);
    EXPECT_EQ (processor.effectHost.getName(), "Tolvar9 Effects");
    EXPECT_FALSE (processor.effectHost.hasEditor());
    EXPECT_EQ (processor.effectHost.getTotalNumInputChannels(), 0);

    // A fresh instance has nothing to undo, even once the trees have written their values back.
    processor.copyParameterState();
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The host tree records into the shared history (the trees write their values on a timer).
    processor.undoManager.beginNewTransaction ("edit");
    processor.parameters.getParameter ("master.mix")->setValueNotifyingHost (0.25f);
    ASSERT_TRUE (test::pumpUntil ([&] { return processor.undoManager.canUndo(); }));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "edit");
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("master.mix")->getValue(), 1.0f);
}

// A host may send anything as a normalised value: every parameter of both trees, the slot controls
// among them, then reads back within 0..1 and puts a value within its range into its tree.
TEST (PluginProcessor, EveryParameterStaysInItsRangeWhateverValueAHostSends)
{
    TolvarAudioProcessor processor;
    for (auto* tree : { &processor.parameters, &processor.effectParameters })
        for (auto* parameter : tree->processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            const auto& id = ranged->getParameterID();
            const auto& range = ranged->getNormalisableRange();
            for (const float sent : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), -3.0f, 7.0f })
            {
                ranged->setValueNotifyingHost (sent);
                const float read = ranged->getValue();
                // A NaN fails both comparisons, so this catches it as well as a value out of
                // range.
                ASSERT_TRUE (read >= 0.0f && read <= 1.0f) << id << " read " << read << " after " << sent;
                // The raw value is in the parameter's own units, hence the range's start and end
                // rather than 0 and 1.
                const float stored = tree->getRawParameterValue (id)->load();
                ASSERT_TRUE (stored >= range.start && stored <= range.end) << id << " stored " << stored << " after " << sent;
            }
        }
}

TEST (PluginProcessor, BindsEverySlotAtConstructionAndAfterTypeChanges)
{
    TolvarAudioProcessor processor;
    EXPECT_EQ (processor.slotControls.getBoundType (0), 2);
    for (int slot = 1; slot < pid::numSlots; ++slot)
        EXPECT_EQ (processor.slotControls.getBoundType (slot), 0);

    auto* type = processor.parameters.getParameter (pid::slotTypeID (3));
    type->setValueNotifyingHost (type->convertTo0to1 (9.0f));
    type = processor.parameters.getParameter (pid::slotTypeID (5));
    type->setValueNotifyingHost (type->convertTo0to1 (87.0f));
    EXPECT_EQ (processor.slotControls.getBoundType (3), 0); // rebinding waits for the message thread

    // Waits for both slots together, since the first rebind alone would end the wait too early.
    EXPECT_TRUE (test::pumpUntil ([&] {
        return processor.slotControls.getBoundType (3) == 9 && processor.slotControls.getBoundType (5) == 87;
    })) << processor.slotControls.getBoundType (3) << " " << processor.slotControls.getBoundType (5);
    EXPECT_EQ (processor.slotControls.getControl (5, 0)->getBound(),
               processor.effectParameters.getParameter ("slot.5.valve.input"));

    // Types choose among parameters that always exist.
    EXPECT_EQ (processor.effectHost.getParameters().size(), 9 * 1043);
}

TEST (PluginProcessor, PassesAudioThroughAnEmptyChain)
{
    // The default sound's slot 0 holds the clean filter; without it the chain is neutral.
    TolvarAudioProcessor processor;
    auto* type = processor.parameters.getParameter (pid::slotTypeID (0));
    type->setValueNotifyingHost (0.0f);
    // Waits until the slot is really empty, as a type change reaches the binding only on the
    // message thread.
    ASSERT_TRUE (test::pumpUntil ([&] { return processor.slotControls.getBoundType (0) == 0; }));
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    // The channels are the same ramp one step apart, so swapped or mixed channels show: sample 10
    // is 0.1 on channel 0 and 0.09 on channel 1.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (channel, i, 0.01f * (float) (i - channel));
    juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));
}
TEST (PluginProcessor, AFreshInstanceRunsItsFirstGraphAndHasReportedItsLatency)
{
    TolvarAudioProcessor processor;
    // The core exists before prepareToPlay is called, built for 44100 Hz and blocks of 512.
    const auto* core = processor.graph.getCurrentCore();
    ASSERT_NE (core, nullptr);
    EXPECT_EQ (core->sampleRate, 44100.0);
    EXPECT_EQ (core->blockSize, 512);
    EXPECT_EQ (processor.getLatencySamples(), processor.currentLatency());

    // No preset is current: the current program is the last, Init.
    EXPECT_GE (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), processor.getNumPrograms() - 1);
    EXPECT_EQ (processor.getProgramName (processor.getCurrentProgram()), "Init");
    EXPECT_EQ (processor.presets.currentName, "Init");
    EXPECT_EQ (processor.getProgramName (-1), "Init");
    EXPECT_EQ (processor.getProgramName (processor.getNumPrograms() + 3), "Init");
    EXPECT_EQ (processor.getName(), "Tolvar9");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    for (const auto& style : processor.loadedStyles)
        EXPECT_EQ (style.size(), 38u);
    const auto* lowFreq = processor.effectParameters.getRawParameterValue ("slot.4.echochamber.lowFreq");
    ASSERT_NE (lowFreq, nullptr);
    // The first of slot 4's 38 style values equals its lowFreq parameter, already in place without
    // any change having been sent.
    EXPECT_EQ (processor.loadedStyles[4][0], lowFreq->load());
}

TEST (PluginProcessor, WatchedParametersRebuildReportOrStoreTheScene)
{
    test::ProcessorRig rig;
    auto& processor = rig.processor;
    // Kept only to compare addresses: a change that needs no rebuild leaves this core in place, a
    // rebuild replaces it.
    const auto* first = processor.graph.getCurrentCore();

    // The scene is stored at once, with no rebuild.
    rig.set ("seq.scene", 5.0f);
    EXPECT_EQ (processor.modulation.sequencer().selectedScene.load(), 5);
    test::ProcessorRig::settleMessages();
    EXPECT_EQ (processor.graph.getCurrentCore(), first);

    // Two slots change before the message thread runs: one rebuild holds both.
    rig.set (pid::slotTypeID (3), 9.0f);
    rig.set ("route.5.branch", 1.0f);
    // Neither change may rebuild during its own call; the message thread has not run yet.
    EXPECT_EQ (processor.graph.getCurrentCore(), first);
    test::ProcessorRig::settleMessages();
    EXPECT_NE (processor.graph.getCurrentCore(), first);
}

// A host processes as soon as a state or program is in, without running the message loop; a rebuild
// landing blocks later would restart every effect in the middle of the sound.
TEST (PluginProcessor, ARestoredStateOrProgramRunsItsGraphAtOnceAndNoLaterRebuildFollows)
{
    juce::MemoryBlock state;
    {
        test::ProcessorRig source;
        source.set (pid::slotTypeID (3), 9.0f);
        test::ProcessorRig::settleMessages();
        source.processor.getStateInformation (state);
    }
    // Settling first clears any rebuild still due, so the new core must come from change itself.
    // Settling again afterwards must leave that core: a second rebuild would show as another
    // address.
    const auto changesAtOnce = [] (TolvarAudioProcessor& processor, const std::function<void()>& change) {
        test::ProcessorRig::settleMessages();
        const auto* before = processor.graph.getCurrentCore();
        change();
        const auto* after = processor.graph.getCurrentCore();
        EXPECT_NE (after, before);
        test::ProcessorRig::settleMessages();
        EXPECT_EQ (processor.graph.getCurrentCore(), after);
    };

    TolvarAudioProcessor processor;
    changesAtOnce (processor, [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    EXPECT_EQ (processor.slotControls.getBoundType (3), 9);
    if (processor.getNumPrograms() > 1)
        changesAtOnce (processor, [&] { processor.setCurrentProgram (1); });
}

TEST (PluginProcessor, ANewlyChosenEffectStartsFromItsStoredValues)
{
    test::ProcessorRig rig;
    auto& processor = rig.processor;
    const auto prefix = pid::effectPrefix (3, pid::Reverb);
    juce::RangedAudioParameter* stored = nullptr;
    // Takes the first reverb parameter of slot 3 that is not its enabled switch; which one it is
    // does not matter to the test.
    for (auto* p : processor.effectHost.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr
            && ranged->getParameterID().startsWith (prefix) && ! ranged->getParameterID().endsWith ("enabled"))
        {
            stored = ranged;
            break;
        }
    ASSERT_NE (stored, nullptr);
    auto* record = processor.modulation.findRecord (stored->getParameterID());
    ASSERT_NE (record, nullptr);
    // The slot does not hold the reverb yet, so the record is dormant and does not follow the
    // parameter, as the comparison a few lines down confirms.
    ASSERT_TRUE (record->dormant.load());

    // Moves to the far side of the middle, so the value is sure to change: 0.3 goes to 0.9, and
    // 0.5 goes to 0.1.
    stored->setValueNotifyingHost (stored->getValue() < 0.5f ? 0.9f : 0.1f);
    const float plain = stored->convertFrom0to1 (stored->getValue());
    ASSERT_NE (record->value.load(), plain);

    rig.set (pid::slotTypeID (3), static_cast<float> (pid::Reverb));
    test::ProcessorRig::settleMessages();
    // Choosing the effect brings the parameter's present value into the record, before any audio
    // has run.
    EXPECT_EQ (record->value.load(), plain);

    // And the audio thread carries on from there rather than gliding from the old value.
    rig.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // Each of the four blocks must hold the value exactly; a glide would show as a number in
        // between.
        EXPECT_EQ (record->value.load(), plain) << "block " << b;
    }
}

TEST (PluginProcessor, DestroyingWithUpdatesPendingRunsNeither)
{
    {
        test::ProcessorRig rig;
        rig.set (pid::slotTypeID (2), 9.0f);
        rig.set ("master.drive.on", 1.0f);
    }
    // The rig is gone by now, destroyed with its updates still queued; running the message loop
    // gives a leftover callback the chance to fire. Getting past this line is the test.
    test::ProcessorRig::settleMessages();
    SUCCEED();
}

} // namespace
} // namespace tolvar
