#include "PluginProcessor.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ (&processor.effectParameters.processor, &processor.effectHost);
    EXPECT_EQ (processor.getParameters().size(), 797);
    EXPECT_EQ (processor.effectHost.getName(), "Tolvar9 Effects");
    EXPECT_FALSE (processor.effectHost.hasEditor());
    EXPECT_EQ (processor.effectHost.getTotalNumInputChannels(), 0);

    // The host tree records into the shared history (the trees write their values on a timer).
    processor.undoManager.beginNewTransaction ("edit");
    processor.parameters.getParameter ("master.mix")->setValueNotifyingHost (0.25f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    ASSERT_TRUE (processor.undoManager.canUndo());
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("master.mix")->getValue(), 1.0f);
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

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor.slotControls.getBoundType (3), 9);
    EXPECT_EQ (processor.slotControls.getBoundType (5), 87);
    EXPECT_EQ (processor.slotControls.getControl (5, 0)->getBound(),
               processor.effectParameters.getParameter ("slot.5.valve.input"));

    // Types choose among parameters that always exist.
    EXPECT_EQ (processor.effectHost.getParameters().size(), 9 * 1043);
}

TEST (PluginProcessor, PassesAudioThrough)
{
    TolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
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
} // namespace
} // namespace tolvar
