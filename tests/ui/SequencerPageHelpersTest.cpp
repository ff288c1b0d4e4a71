/*
 * Checks the helpers that turn a parameter id into a slot number or a caption and that style the
 * page's buttons. The caption test runs on a real processor, because a caption depends on the
 * effect type the slot holds at that moment and on names from both parameter trees.
 */
#include "PluginProcessor.h"
#include "ui/SequencerPageHelpers.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (SequencerPageHelpers, SlotOfAnIdentifier)
{
    // Slot numbers are one digit from 0 to 8: 9 and 12 give -1, as does an id that ends before the
    // digit.
    const std::pair<const char*, int> cases[] = { { "slot.3.mix", 3 }, { "slot.0.enabled", 0 }, { "slot.8.comp.threshold", 8 },
                                                  { "lfo0.rate", -1 }, { "slot.12.mix", -1 }, { "slot.9.mix", -1 }, { "slot.", -1 } };
    for (const auto& [id, slot] : cases)
        EXPECT_EQ (slotOf (id), slot) << id;
}

TEST (SequencerPageHelpers, CaptionsNameTheSlotItsEffectAndTheParameter)
{
    TolvarAudioProcessor processor;
    auto& main = processor.parameters;
    auto& effects = processor.effectParameters;
    const auto setType = [&] (int slot, int type)
    {
        auto* p = main.getParameter (pid::slotTypeID (slot));
        // setValueNotifyingHost takes a value from 0 to 1, so the type number is converted first.
        p->setValueNotifyingHost (p->convertTo0to1 ((float) type));
    };
    int comp = -1, saturate = -1;
    for (int t = 1; t <= pid::numEffectTypes; ++t)
    {
        // Types with an effect count from 1, so type t has its name at index t - 1.
        if (juce::String (pid::effectNames[(size_t) t - 1]) == "Comp")
            comp = t;
        if (juce::String (pid::effectNames[(size_t) t - 1]) == "Saturate")
            saturate = t;
    }
    ASSERT_GT (comp, 0);
    ASSERT_GT (saturate, 0);
    setType (2, comp);
    // Captions count slots from 1: index 2 reads as 3, and the untouched slot 1 as "2 Empty".
    EXPECT_EQ (describeDestination (main, effects, pid::slotEnabledID (2)), "3 Comp - ON");
    EXPECT_EQ (describeDestination (main, effects, pid::slotMixID (1)), "2 Empty - Mix");
    EXPECT_EQ (describeDestination (main, effects, "lfo0.rate"), main.getParameter ("lfo0.rate")->getName (64));
    EXPECT_EQ (describeDestination (main, effects, "no.such.parameter"), "no.such.parameter");

    // An effect parameter drops the owner's short name when the effect's name holds it.
    setType (0, saturate);
    const auto firstNamed = [&] (int slot, const juce::String& word) -> juce::RangedAudioParameter*
    {
        for (auto* parameter : effects.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().startsWith ("slot." + juce::String (slot) + ".") && ranged->getName (64).startsWith (word + " "))
                    return ranged;
        return nullptr;
    };
    for (const auto& [slot, word, effect] : { std::tuple { 2, "Comp", "3 Comp - " }, { 0, "Sat", "1 Saturate - " } })
    {
        auto* parameter = firstNamed (slot, word);
        ASSERT_NE (parameter, nullptr) << word;
        // The first word of the name is cut off, so a parameter named "Sat X" in slot 0 must read
        // "1 Saturate - X".
        EXPECT_EQ (describeDestination (main, effects, parameter->getParameterID()),
                   effect + parameter->getName (64).fromFirstOccurrenceOf (" ", false, false));
    }
}

TEST (SequencerPageHelpers, SolidButtonsAndTheSharedViewChoice)
{
    juce::TextButton mute ("M");
    makeSolid (mute, juce::Colour (0xff8fe2a8));
    EXPECT_TRUE ((bool) mute.getProperties()["solid"]);
    EXPECT_EQ (mute.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff8fe2a8));
    EXPECT_EQ (mute.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff0a0b0e));
    EXPECT_TRUE (sequencerFullView());
}
} // namespace
} // namespace tolvar::ui
