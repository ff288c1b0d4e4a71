/*
 * Assembles the processor's parameters as one JUCE layout. makeParameterLayout() creates an empty
 * Layout and hands it by reference to one add function after another, some local and others
 * belonging to MasterSection, LFO and SlotEnvelope. The local wrappers pass an identifier, a
 * display name and a range or choice list on to parameterHelpers. Slots are counted from 0 in the
 * code and from 1 in display names, and the sequence of calls fixes the position of every
 * parameter.
 */
#include "PluginProcessor.h"

#include "LFO.h"
#include "MasterSection.h"
#include "SlotControls.h"
#include "SlotEnvelope.h"
#include "effects/ParameterHelpers.h"

namespace tolvar
{
namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;

    // A new instance starts with a Clean Filter in slot 0 and eight empty slots.
    constexpr int defaultSlotTypes[pid::numSlots] = { 2, 0, 0, 0, 0, 0, 0, 0, 0 };

    constexpr int numLFOs = 8;
    constexpr int numEnvelopesPerSlot = 2;
    constexpr int numBranches = 3;
    constexpr int numCrossovers = 2;

    // The 1 is JUCE's version hint for the identifier, not part of the identifier's text.
    juce::ParameterID id (const juce::String& identifier) { return { identifier, 1 }; }

    void addFloat (Layout& layout, const juce::String& identifier, const juce::String& name, Range range,
                   float defaultValue, const juce::String& label = {})
    {
        parameterHelpers::addFloat (layout, {}, identifier, name, range, defaultValue, nullptr, label);
    }

    void addSwitch (Layout& layout, const juce::String& identifier, const juce::String& name, bool defaultOn)
    {
        parameterHelpers::addSwitch (layout, {}, identifier, name, defaultOn);
    }

    void addChoice (Layout& layout, const juce::String& identifier, const juce::String& name,
                    const juce::StringArray& choices, int defaultIndex = 0)
    {
        parameterHelpers::addChoice (layout, {}, identifier, name, choices, defaultIndex);
    }

    // "Empty" takes index 0, so an effect's choice index is its place in effectNames plus one: the
    // default 2 for slot 0 is the second name in that table.
    juce::StringArray slotTypeChoices()
    {
        juce::StringArray choices { "Empty" };
        for (auto* name : pid::effectNames)
            choices.add (name);
        return choices;
    }

    juce::String slotName (int slot) { return "Slot " + juce::String (slot + 1); }

    void addGlobalSettings (Layout& layout)
    {
        // The four Range numbers are minimum, maximum, step and skew; a skew of 1 spreads the
        // values evenly over the travel.
        addFloat (layout, "input_gain", "Input Gain", Range (-24.0f, 24.0f, 0.01f, 1.0f), 0.0f);
        addFloat (layout, "output_gain", "Output Gain", Range (-24.0f, 24.0f, 0.01f, 1.0f), 0.0f);
        addSwitch (layout, "bypass", "Bypass", false);
        addChoice (layout, "seq.scene", "Scene", { "A", "B", "C", "D", "E", "F", "G", "H" });
        addChoice (layout, "seq.scene_switch", "Scene Switch", { "Next bar", "Next beat", "Immediately" });
        addChoice (layout, "mix_law", "Mix Law", { "-6 dB", "-3 dB", "0 dB" });
        addSwitch (layout, "follow.filter.on", "Follow Filter", false);
        // A skew below 1 gives low values more of the travel. Mid travel is 20 + 19980 * 0.5^(1 /
        // 0.25), which is 20 + 19980 / 16, about 1269 Hz.
        addFloat (layout, "follow.filter.hz", "Follow Filter Freq", Range (20.0f, 20000.0f, 0.1f, 0.25f), 1000.0f);
        addFloat (layout, "follow.filter.width", "Follow Filter Width", Range (0.1f, 10.0f, 0.001f, 0.5f), 2.0f);
    }

    void addSlotBlock (Layout& layout, int slot, const juce::StringArray& typeChoices)
    {
        const auto name = slotName (slot);
        addChoice (layout, pid::slotTypeID (slot), name + " Type", typeChoices, defaultSlotTypes[slot]);
        addSwitch (layout, pid::slotEnabledID (slot), name + " Enabled", true);
        addFloat (layout, pid::slotMixID (slot), name + " Mix", Range (0.0f, 100.0f, 0.1f, 1.0f), 100.0f, "%");
        // The skew puts 0 dB at mid travel.
        addFloat (layout, pid::slotGainID (slot), name + " Gain", Range (-60.0f, 24.0f, 0.01f, 2.0600429f), 0.0f, "dB");
        addFloat (layout, pid::slotStereoID (slot), name + " Stereo", Range (-100.0f, 100.0f, 0.1f, 1.0f), 0.0f, "%");
        // The skew puts 100 ms at mid travel.
        addFloat (layout, pid::slotGlideID (slot), name + " Glide", Range (0.0f, 1000.0f, 0.1f, 0.30103f), 0.0f, "ms");
        addFloat (layout, pid::slotDriftID (slot), name + " Drift", Range (0.0f, 100.0f, 0.1f, 1.0f), 0.0f, "%");
        addChoice (layout, pid::slotLawID (slot), name + " Mix Law", { "Global", "Linear", "Equal Power", "Full Dry" });

        // The controls are SlotControl objects made here, each told its slot and control number,
        // and the layout takes ownership of them.
        for (int control = 0; control < SlotControls::numControls; ++control)
            layout.add (std::make_unique<SlotControl> (id (pid::slotControlID (slot, control)),
                                                       name + " Control " + juce::String (control + 1), slot, control));

        for (int envelope = 0; envelope < numEnvelopesPerSlot; ++envelope)
            SlotEnvelope::addParameters (layout, slot, envelope);
    }

    void addRouting (Layout& layout, int slot)
    {
        // The identifier keeps the slot's number from 0 and the name shows it from 1: slot 3 gives
        // route.3.branch and Slot 4 Branch.
        addChoice (layout, "route." + juce::String (slot) + ".branch", slotName (slot) + " Branch",
                   { "Main", "Branch 1", "Branch 2", "Branch 3" });
        addSwitch (layout, "route." + juce::String (slot) + ".start", slotName (slot) + " Starts Split", false);
    }

    void addSplit (Layout& layout, int slot)
    {
        const auto name = "Split at " + juce::String (slot + 1);
        // Only the three numbered branches get a level; the Main choice of addRouting() has none
        // here.
        for (int branch = 0; branch < numBranches; ++branch)
            addFloat (layout, pid::splitLevelID (slot, branch), name + " Branch " + juce::String (branch + 1) + " Level",
                      Range (-60.0f, 12.0f, 0.01f, 1.0f), 0.0f, "dB");

        addChoice (layout, "split." + juce::String (slot) + ".mode", name + " Mode",
                   { "Copy", "Frequency", "Mid/Side", "Left/Right" });

        // The skew puts 1000 Hz at mid travel.
        const float crossoverDefaults[numCrossovers] = { 200.0f, 2500.0f };
        // crossoverDefaults needs one value per crossover, so raising numCrossovers calls for a
        // new default; without it the added one would be 0, below the 40 Hz minimum.
        for (int crossover = 0; crossover < numCrossovers; ++crossover)
            addFloat (layout, pid::splitCrossoverID (slot, crossover), name + " Crossover " + juce::String (crossover + 1),
                      Range (40.0f, 12000.0f, 0.1f, 0.2747978f), crossoverDefaults[crossover], "Hz");
    }

    void addTriggerDetector (Layout& layout)
    {
        addSwitch (layout, "trigger.filter.on", "Trigger Filter", false);
        addFloat (layout, "trigger.filter.hz", "Trigger Filter Freq", Range (20.0f, 20000.0f, 0.1f, 0.25f), 1000.0f);
        addFloat (layout, "trigger.filter.width", "Trigger Filter Width", Range (0.1f, 10.0f, 0.001f, 0.5f), 2.0f);
        addFloat (layout, "trigger.hysteresis", "Trigger Hysteresis", Range (0.0f, 48.0f, 0.1f, 1.0f), 6.0f, "dB");
        addFloat (layout, "trigger.holdOff", "Trigger Hold-off", Range (0.0f, 1000.0f, 0.1f, 0.5f), 0.0f, "ms");
    }

    void addRecycle (Layout& layout)
    {
        // The text function shows one decimal although the value steps by 0.01: 12.34 reads as
        // 12.3 %.
        parameterHelpers::addFloat (layout, {}, "master.recycle", "Master Recycle", Range (0.0f, 70.0f, 0.01f, 1.0f), 0.0f,
                                    [] (float value, int) { return juce::String (value, 1) + " %"; }, "%");
    }
} // namespace

// The order is the hosts' parameter order: later additions only ever go at the end.
juce::AudioProcessorValueTreeState::ParameterLayout TolvarAudioProcessor::makeParameterLayout()
{
    Layout layout;

    addGlobalSettings (layout);
    MasterSection::addParameters (layout);

    const auto typeChoices = slotTypeChoices();
    // Each slot's block is added whole before the next slot's, so a parameter added inside
    // addSlotBlock() would shift everything after slot 0's block.
    for (int slot = 0; slot < pid::numSlots; ++slot)
        addSlotBlock (layout, slot, typeChoices);

    for (int lfo = 0; lfo < numLFOs; ++lfo)
        LFO::addParameters (layout, lfo);

    // Routing and splits have loops of their own, since adding them to the slot loop above would
    // move all later parameters.
    for (int slot = 0; slot < pid::numSlots; ++slot)
        addRouting (layout, slot);

    for (int slot = 0; slot < pid::numSlots; ++slot)
        addSplit (layout, slot);

    addTriggerDetector (layout);

    // These belong to the same envelopes as in addSlotBlock(), but are added after the trigger
    // detector so that earlier positions stay as they are.
    for (int slot = 0; slot < pid::numSlots; ++slot)
        for (int envelope = 0; envelope < numEnvelopesPerSlot; ++envelope)
            SlotEnvelope::addLaterParameters (layout, slot, envelope);

    addRecycle (layout);
    return layout;
}
} // namespace tolvar
