/*
 * Checks that picking an echo style writes its parameters into one slot, and that the slot's label
 * follows the style and marks later edits. Each test builds its own processor, changes parameters
 * directly or through a pick, then reads back raw values and the label. A listener on the effect
 * tree counts gestures, which separates the style parameters, written with one gesture each, from
 * the style choice itself, written with none.
 */
#include "EchoStylePick.h"

#include "PluginProcessor.h"
#include "effects/EchoChamber.h"
#include "support/ParameterAccess.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace tolvar
{
namespace
{
// A space and a bullet, the suffix the label carries once a style parameter has been edited.
const juce::String marked = juce::String (" ") + juce::String::charToString (juce::juce_wchar (0x2022));

juce::String idOf (int slot, const juce::String& suffix) { return pid::effectPrefix (slot, pid::EchoChamber) + suffix; }

// Returns the value in the parameter's own units, not 0 to 1. The id must exist, because the
// looked-up pointer is dereferenced unchecked.
float valueOf (const TolvarAudioProcessor& processor, int slot, const juce::String& suffix)
{
    return processor.effectParameters.getRawParameterValue (idOf (slot, suffix))->load();
}

// Counts the gestures each parameter of the effect tree receives.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (TolvarAudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.effectHost.getParameters())
            parameter->addListener (this);
    }

    // The log has to go before the processor it refers to, so tests declare it after the
    // processor.
    ~GestureLog() override
    {
        for (auto* parameter : processor.effectHost.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int index, bool starting) override
    {
        // The first gesture on a parameter creates its pair of zeros, so the map holds only
        // parameters that received one.
        auto& [begun, ended] = gestures[index];
        (starting ? begun : ended) += 1;
    }

    int begunFor (const juce::String& id) const
    {
        // Gives -1 if begins and ends do not match, so an unclosed gesture cannot pass for a
        // counted one; 0 means no gesture at all.
        for (const auto& [index, counts] : gestures)
            if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.effectHost.getParameters()[index]); p->paramID == id)
                return counts.first == counts.second ? counts.first : -1;
        return 0;
    }

    TolvarAudioProcessor& processor;
    std::map<int, std::pair<int, int>> gestures;
};

TEST (EchoStylePick, MasterTapeWritesTheDefaultsOneGestureEachAndStyleWithout)
{
    TolvarAudioProcessor processor;
    test::setValue (processor.effectParameters, idOf (2, "lowGain"), 0.7f);
    test::setValue (processor.effectParameters, idOf (2, "hcFreq"), 9000.0f);
    test::setValue (processor.effectParameters, idOf (2, "style"), 12.0f);

    // Attached after the setup writes above, so that only the pick is counted. Those writes move
    // the slot off style 0 and its defaults, which gives the pick something to restore.
    GestureLog log (processor);
    pickEchoStyle (processor, 2, 0);

    for (const auto& suffix : EchoChamberEffect::styleParameterNames())
    {
        const auto* parameter = processor.effectParameters.getParameter (idOf (2, suffix));
        // The default is stored normalised, so it is converted to the units of the raw value
        // before comparing.
        EXPECT_NEAR (valueOf (processor, 2, suffix), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1.0e-3f) << suffix;
        EXPECT_EQ (log.begunFor (idOf (2, suffix)), 1) << suffix;
    }
    EXPECT_EQ (valueOf (processor, 2, "style"), 0.0f);
    EXPECT_EQ (log.begunFor (idOf (2, "style")), 0);
    // Counts distinct parameters, not gestures, so a gesture on a parameter outside the style
    // would show up here.
    EXPECT_EQ (log.gestures.size(), 38u);
    EXPECT_EQ (echoStyleLabel (processor, 2), "Master Tape");
}

TEST (EchoStylePick, AmRadioAndAnIndexPastTheTable)
{
    TolvarAudioProcessor processor;
    pickEchoStyle (processor, 5, 20);
    EXPECT_EQ (valueOf (processor, 5, "satType"), 7.0f);
    EXPECT_EQ (valueOf (processor, 5, "wobShape"), 2.0f);
    EXPECT_NEAR (valueOf (processor, 5, "bandTrim"), 8.6f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, 5, "hcFreq"), 1831.1f, 1.0e-2f);
    EXPECT_NEAR (valueOf (processor, 5, "mkRate"), 0.73f, 1.0e-5f);
    EXPECT_EQ (valueOf (processor, 5, "style"), 20.0f);
    EXPECT_EQ (echoStyleLabel (processor, 5), "AM Radio");
    EXPECT_EQ (valueOf (processor, 4, "style"), 0.0f); // other slots keep theirs

    // Index 40 ends up as style 31 instead of being ignored.
    pickEchoStyle (processor, 5, 40);
    EXPECT_EQ (valueOf (processor, 5, "style"), 31.0f);
    EXPECT_EQ (valueOf (processor, 5, "diffSize"), 0.5f);
    EXPECT_EQ (echoStyleLabel (processor, 5), "Blank");
}

TEST (EchoStylePick, TheLabelIsMarkedOnceAStyleParameterMovesPastRounding)
{
    TolvarAudioProcessor processor;
    pickEchoStyle (processor, 1, 5);
    const float loaded = valueOf (processor, 1, "lowGain");
    struct Case { float moved; bool marked; };
    // The mark appears somewhere between 0.005 and 0.01, in either direction. Each offset is taken
    // from the loaded value, not from the previous case, and the last case shows that the mark
    // disappears again.
    for (const auto& c : { Case { 0.005f, false }, Case { 0.01f, true }, Case { -0.01f, true }, Case { 0.003f, false } })
    {
        test::setValue (processor.effectParameters, idOf (1, "lowGain"), loaded + c.moved);
        EXPECT_EQ (echoStyleLabel (processor, 1), c.marked ? "Squawk" + marked : juce::String ("Squawk")) << c.moved;
    }

    // A change of style from elsewhere renames the label but rewrites nothing.
    std::vector<float> before;
    for (const auto& suffix : EchoChamberEffect::styleParameterNames())
        before.push_back (valueOf (processor, 1, suffix));
    // Sets the parameter directly, without a pick. The label is polled while messages run, since
    // it need not follow at once. The exact match also demands that it is unmarked, although the
    // values still come from style 5.
    test::setValue (processor.effectParameters, idOf (1, "style"), 21.0f);
    EXPECT_TRUE (test::pumpUntil ([&] { return echoStyleLabel (processor, 1) == "Telephone"; }));
    for (int i = 0; i < EchoChamberEffect::styleParameterNames().size(); ++i)
        EXPECT_EQ (valueOf (processor, 1, EchoChamberEffect::styleParameterNames()[i]), before[static_cast<size_t> (i)]);
    EXPECT_EQ (echoStyleLabel (processor, 1), "Telephone");
}

TEST (EchoStylePick, AnAppliedStateRemarksEverySlot)
{
    TolvarAudioProcessor processor;
    test::setValue (processor.effectParameters, idOf (2, "style"), 5.0f);
    // Slot 2 has style 5 set without a pick and slot 7 keeps style 0, so both kinds of slot start
    // out marked.
    for (const int slot : { 2, 7 })
    {
        test::setValue (processor.effectParameters, idOf (slot, "lowGain"), 0.6f);
        ASSERT_TRUE (echoStyleLabel (processor, slot).endsWith (marked)) << slot;
    }
    // Applying the processor's own state drops both marks: the edited 0.6 no longer counts as a
    // deviation.
    processor.setFullState (processor.getFullState());
    EXPECT_EQ (echoStyleLabel (processor, 2), "Squawk");
    EXPECT_EQ (echoStyleLabel (processor, 7), "Master Tape");
    EXPECT_EQ (echoStyleLabel (processor, 9), juce::String());
}
} // namespace
} // namespace tolvar
