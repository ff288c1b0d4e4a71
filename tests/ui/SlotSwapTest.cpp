#include "PluginProcessor.h"
#include "support/UiHarness.h"
#include "ui/ParameterEdit.h"
#include "ui/SlotSwap.h"

#include <gtest/gtest.h>

namespace tolvar
{
namespace
{
// What a swap moves besides the parameters: routes (to and from the slots), rows, curves, styles.
juce::String modulationOf (TolvarAudioProcessor& processor)
{
    const auto state = processor.getFullState().getChildWithName ("ModulationState");
    juce::String text;
    for (const auto& route : state.getChildWithName ("Routes"))
        text << route.getProperty ("srcKind").toString() << route.getProperty ("srcIndex").toString() << ">"
             << route.getProperty ("dest").toString() << ";";
    for (const auto& row : processor.modulation.sequencer().ownedScene (0).rows)
        text << "row>" << row.dest << ";";
    for (const auto& env : state.getChildWithName ("SlotEnvelopes"))
        text << "env" << env.getProperty ("i").toString() << "=" << env.getProperty ("nodes").toString() << ";";
    return text;
}

struct Snapshot
{
    explicit Snapshot (TolvarAudioProcessor& p)
        : parameters (p.parameterFingerprint()), modulation (modulationOf (p)), styles (p.loadedStyles)
    {
    }
    bool operator== (const Snapshot& o) const { return parameters == o.parameters && modulation == o.modulation && styles == o.styles; }
    juce::uint64 parameters;
    juce::String modulation;
    std::array<std::vector<float>, pid::numSlots> styles;
};

// One "Swap slots" step: undo and redo move parameters, routes, rows, curves and styles together,
// also after the trees' deferred write-back has run, and the step before it stays as it was.
TEST (SlotSwap, OneUndoStepMovesEverythingBackAndForth)
{
    TolvarAudioProcessor processor;
    processor.setFullState (juce::ValueTree::fromXml (
        "<TolvarState stateVersion=\"15\"><PARAM id=\"slot.2.type\" value=\"8\"/><PARAM id=\"slot.2.mix\" value=\"30\"/>"
        "<PARAM id=\"slot.5.type\" value=\"11\"/><PARAM id=\"route.5.branch\" value=\"2\"/>"
        "<ModulationState version=\"1\"><Routes>"
        "<Route srcKind=\"LFO\" srcIndex=\"0\" dest=\"slot.2.delay.feedback\" amount=\"0.5\"/>"
        "<Route srcKind=\"SlotEnv\" srcIndex=\"4\" dest=\"master.mix\" amount=\"0.25\"/>"
        "</Routes><SlotEnvelopes><SlotEnv i=\"4\" nodes=\"0:0:0;0.25:1:0.5;1:0:0\"/></SlotEnvelopes></ModulationState>"
        "</TolvarState>"));
    processor.loadedStyles[2] = { 1.0f, 2.0f };
    test::pump (100);
    processor.undoManager.clearUndoHistory();
    {
        ui::ParameterEdit edit (processor.undoManager, "Earlier");
        ASSERT_TRUE (edit.set (processor.parameters, "master.mix", 60.0f));
    }
    const Snapshot before (processor);

    const auto steps = processor.undoManager.getUndoDescriptions().size();
    ui::swapSlotsUndoably (processor, 2, 5);
    test::pump (200);   // the trees' write-back finds nothing to record; the gate rows settle in slot order
    const Snapshot after (processor);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("slot.5.type")->load(), 8.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("route.5.branch")->load(), 2.0f);   // routing stays put
    EXPECT_TRUE (after.modulation.contains ("LFO0>slot.5.delay.feedback;"));
    EXPECT_TRUE (after.modulation.contains ("SlotEnv10>master.mix;"));
    EXPECT_TRUE (after.modulation.contains ("env10=0.0000:0.0000:0.0000;0.2500"));
    EXPECT_EQ (processor.loadedStyles[5], (std::vector<float> { 1.0f, 2.0f }));
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Swap slots");
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps + 1);

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (processor.undoManager.undo());
        test::pump (100);
        EXPECT_TRUE (Snapshot (processor) == before) << round << " " << modulationOf (processor);
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps);
        ASSERT_TRUE (processor.undoManager.redo());
        test::pump (100);
        EXPECT_TRUE (Snapshot (processor) == after) << round << " " << modulationOf (processor);
    }

    // Swapping a slot with itself or outside the chain records nothing.
    for (auto [a, b] : { std::pair { 4, 4 }, { -1, 3 }, { 2, 9 } })
        ui::swapSlotsUndoably (processor, a, b);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Swap slots");
    EXPECT_TRUE (Snapshot (processor) == after);
}
} // namespace
} // namespace tolvar
