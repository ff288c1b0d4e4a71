#pragma once

#include "ui/ControlLists.h"

#include <initializer_list>

// The builders behind entriesForSlot, one family per file.
namespace tolvar::ui::controls
{
using Entry = EffectPanel::ControlEntry;

struct Row
{
    const char* name;
    const char* label;
};

// A default entry: the prefix and name as its id, and its label.
Entry make (const juce::String& prefix, const char* name, const juce::String& label);
// The same with a tooltip and comboLabel, the form of the lists that write every tooltip out.
Entry described (const juce::String& prefix, const char* name, const juce::String& label,
                 const juce::String& tooltip, int page = 0);
ControlEntries plain (const juce::String& prefix, std::initializer_list<Row> rows);

struct DescribedRow
{
    const char* name;
    const char* label;
    int page;
    const char* tooltip;
};

// A list of described entries, one a row.
ControlEntries describedList (const juce::String& prefix, std::initializer_list<DescribedRow> rows);
// UTF-8 literals: the lists use the minus sign and the bullet.
juce::String utf8 (const char* text);

// Filter, EQ and spectral effects
ControlEntries eqEntries (const juce::String& prefix, bool wide);
ControlEntries combFilterEntries (const juce::String& prefix);
ControlEntries resonatorEntries (const juce::String& prefix);
ControlEntries dualFilterEntries (const juce::String& prefix);

// Dynamics and utility effects
ControlEntries compEntries (const juce::String& prefix);
ControlEntries satEntries (const juce::String& prefix);
ControlEntries bitcrushEntries (const juce::String& prefix);
ControlEntries utilityEntries (const juce::String& prefix);
ControlEntries tapeEntries (const juce::String& prefix);
ControlEntries transientEntries (const juce::String& prefix);
ControlEntries simpleCompEntries (const juce::String& prefix);
ControlEntries gateEntries (const juce::String& prefix);
ControlEntries midiCCEntries (const juce::String& prefix);
ControlEntries multibandEntries (const juce::String& prefix, bool wide);

// Character effects
ControlEntries twinFilterEntries (const juce::String& prefix);
ControlEntries overloadEntries (const juce::String& prefix);
ControlEntries valveEntries (const juce::String& prefix);

// Modulation, delay, reverb and pitch effects
ControlEntries delayEntries (const juce::String& prefix);
ControlEntries reverbEntries (const juce::String& prefix);
ControlEntries modulationEntries (const juce::String& prefix);
ControlEntries stutterEntries (const juce::String& prefix);
ControlEntries granularEntries (const juce::String& prefix);
ControlEntries freqShiftEntries (const juce::String& prefix);
ControlEntries tremoloEntries (const juce::String& prefix, bool autopan);
ControlEntries ringModEntries (const juce::String& prefix);
ControlEntries pitchShiftEntries (const juce::String& prefix);
ControlEntries shimmerEntries (const juce::String& prefix);

// The echo chamber
ControlEntries echoChamberEntries (const juce::String& prefix, bool wide);

// Space and rhythm effects
ControlEntries plateEntries (const juce::String& prefix);
ControlEntries throbEntries (const juce::String& prefix);
ControlEntries swirlEntries (const juce::String& prefix);
ControlEntries twinTapEntries (const juce::String& prefix);
ControlEntries splinterEntries (const juce::String& prefix, bool wide);
ControlEntries doublerEntries (const juce::String& prefix);
} // namespace tolvar::ui::controls
