#include "PluginProcessor.h"

#include "support/MessageLoop.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar
{
namespace
{
// Runs the message loop with the trees flushing until a type change's rebinding of its slot's host
// controls is in (the processor's poller has had its turn) and every later write-back is made.
void settle (TolvarAudioProcessor& processor)
{
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE (test::pumpUntilTimersHaveRun (20));
        processor.parameters.copyState();
        processor.effectParameters.copyState();
    }
}

juce::String historyOf (const juce::UndoManager& undo)
{
    return undo.getUndoDescriptions().joinIntoString ("|") + " / " + undo.getRedoDescriptions().joinIntoString ("|");
}

// A continuous parameter of the effect a new instance holds in its first slot, with its host control:
// a choice would snap what the control forwards.
struct FirstSlotParameter
{
    explicit FirstSlotParameter (TolvarAudioProcessor& processor)
    {
        const auto& list = processor.slotControls.parametersOf (0, processor.slotControls.getBoundType (0));
        int position = 0;
        while (position + 1 < SlotControls::numControls
               && list[(size_t) position]->getNumSteps() != juce::AudioProcessor::getDefaultNumParameterSteps())
            ++position;
        parameter = list[(size_t) position];
        control = processor.slotControls.getControl (0, position);
    }

    // A value near `v` the parameter holds as it is given, which its control then shows alike.
    float heldAsGiven (float v) const
    {
        for (int i = 0; i < 4; ++i)
            v = parameter->convertTo0to1 (parameter->convertFrom0to1 (v));
        return v;
    }

    juce::RangedAudioParameter* parameter = nullptr;
    SlotControl* control = nullptr;
};

// A fresh history holding one step, "Earlier", that halved the master mix.
void beginHistory (TolvarAudioProcessor& processor)
{
    settle (processor);
    processor.writeTreesWithoutUndo();
    processor.undoManager.clearUndoHistory();
    processor.undoManager.beginNewTransaction ("Earlier");
    auto* mix = processor.parameters.getParameter ("master.mix");
    mix->setValueNotifyingHost (mix->getValue() * 0.5f);
    settle (processor);
}

// What an undo or redo sets is answered by the engine (a slot's host controls follow their effect
// and rebind to a type it returns) and written back by the trees later: none of it records a step,
// the step stays there to redo, and every parameter returns to where it was before or after the
// edit, undone and redone twice.
TEST (UndoHistory, UndoAndRedoRecordNothingOfTheirOwnAndReturnEveryParameter)
{
    TolvarAudioProcessor processor;
    auto& undo = processor.undoManager;
    const FirstSlotParameter first (processor);

    struct Case
    {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        { "type change", [&] {
             // As the editor's pick: the type goes into its tree at once, and the step stays open for
             // the host controls the rebinding moves.
             auto* type = processor.parameters.getParameter (pid::slotTypeID (3));
             type->beginChangeGesture();
             processor.parameters.getParameterAsValue (pid::slotTypeID (3)).setValue ((float) pid::Flanger);
             type->setValueNotifyingHost (type->convertTo0to1 ((float) pid::Flanger));
             type->endChangeGesture();
         } },
        { "host control", [&] { first.control->setValueNotifyingHost (first.heldAsGiven (0.8f)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        beginHistory (processor);
        const test::ParameterValues before (processor);
        undo.beginNewTransaction ("Edit");
        c.edit();
        settle (processor);
        const test::ParameterValues after (processor);
        ASSERT_NE (before.changed(), "");

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round);
            ASSERT_TRUE (undo.undo());
            settle (processor);
            EXPECT_EQ (historyOf (undo), "Earlier / Edit");
            EXPECT_EQ (before.changed(), "");
            ASSERT_TRUE (undo.redo());
            settle (processor);
            EXPECT_EQ (historyOf (undo), "Edit|Earlier / ");
            EXPECT_EQ (after.changed(), "");
        }
    }
}

// An undo that comes before the trees have recorded an edit takes back the step the history names,
// not one made of the edit then; the edit stays as it is, and records nothing later either.
TEST (UndoHistory, AnEditNotRecordedYetStaysOutOfTheUndo)
{
    TolvarAudioProcessor processor;
    auto& undo = processor.undoManager;
    const FirstSlotParameter first (processor);
    const auto mixBefore = processor.parameters.getParameter ("master.mix")->getValue();
    beginHistory (processor);
    const test::ParameterValues earlier (processor);

    undo.beginNewTransaction ("Edit");
    first.parameter->setValueNotifyingHost (first.heldAsGiven (0.4f));
    const test::ParameterValues edited (processor);
    ASSERT_TRUE (undo.undo());
    settle (processor);
    EXPECT_EQ (historyOf (undo), " / Earlier");
    EXPECT_EQ (processor.parameters.getParameter ("master.mix")->getValue(), mixBefore);
    EXPECT_EQ (first.parameter->getValue(), first.heldAsGiven (0.4f));

    ASSERT_TRUE (undo.redo());
    settle (processor);
    EXPECT_EQ (historyOf (undo), "Earlier / ");
    EXPECT_EQ (edited.changed(), "");
    EXPECT_NE (earlier.changed(), "");
}
} // namespace
} // namespace tolvar
