/*
 * Holds helpers shared by the sequencer page: finding the slot in a parameter identifier, styling
 * solid buttons, remembering the row view and wording a row's caption. The caption depends on
 * slotOf to decide whether the slot and its effect go in front of the parameter's name.
 */
#include "ui/SequencerPageHelpers.h"

#include "ParameterIds.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar::ui
{
int slotOf (const juce::String& parameterID)
{
    // The closing dot is part of the match, so "slot.1." does not also match an identifier that
    // begins "slot.10.".
    for (int n = 0; n < pid::numSlots; ++n)
        if (parameterID.startsWith ("slot." + juce::String (n) + "."))
            return n;
    return -1;
}

void makeSolid (juce::Button& button, juce::Colour colour)
{
    button.getProperties().set ("solid", true);
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff0a0b0e));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff0a0b0e));
}

bool& sequencerFullView()
{
    // One static for the process, handed out by reference: callers change the view by assigning to
    // the result.
    static bool full = true;
    return full;
}

juce::String describeDestination (juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& effectTree,
                                  const juce::String& parameterID)
{
    if (const int slot = slotOf (parameterID); slot >= 0)
    {
        const auto* typeValue = mainTree.getRawParameterValue (pid::slotTypeID (slot));
        const float raw = typeValue != nullptr ? typeValue->load() : 0.0f;
        // Type 0 is an empty slot, so there is one more type than there are effect names, and type
        // 1 uses name 0.
        const int type = dsp::truncatedChoiceIndex (raw, pid::numEffectTypes + 1);
        const juce::String effect = type == 0 ? juce::String ("Empty") : juce::String (pid::effectNames[(size_t) type - 1]);
        const auto prefix = juce::String (slot + 1) + " " + effect + " - ";

        if (parameterID == pid::slotEnabledID (slot))
            return prefix + "ON";
        if (auto* p = effectTree.getParameter (parameterID))
        {
            auto name = p->getName (64);
            const auto firstWord = name.upToFirstOccurrenceOf (" ", false, false);
            // Drops a first word that the effect name already contains, ignoring case and the
            // effect's spaces: "Reverb Size" on an effect called "Reverb" becomes "Size". A
            // one-word name is kept, or nothing would be left.
            if (name.containsChar (' ') && effect.removeCharacters (" ").containsIgnoreCase (firstWord))
                name = name.fromFirstOccurrenceOf (" ", false, false);
            return prefix + name;
        }
        if (auto* p = mainTree.getParameter (parameterID))
        {
            auto name = p->getName (64);
            // Identifiers count slots from 0 and names from 1: for slot 2, "Slot 3 Mix" becomes
            // "Mix".
            const auto own = "Slot " + juce::String (slot + 1) + " ";
            return prefix + (name.startsWith (own) ? name.substring (own.length()) : name);
        }
    }
    if (auto* p = mainTree.getParameter (parameterID))
        return p->getName (64);
    return parameterID;
}
} // namespace tolvar::ui
