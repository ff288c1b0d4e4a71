#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace tolvar::ui
{
struct ControlHintRow
{
    const char* key;
    const char* hint;
};

// Rows keyed "<effect key>.<parameter name>", which win over the rows keyed by the name alone.
extern const ControlHintRow specificControlHints[];
extern const std::size_t numSpecificControlHints;
extern const ControlHintRow sharedControlHints[];
extern const std::size_t numSharedControlHints;

// What an effect's control does, in one short sentence; empty when no row names it. Exact and
// case-sensitive: the name is the last part of the parameter's id.
juce::String effectControlHint (const juce::String& effectKey, const juce::String& name);

// The tooltip of a control without its own: its label, ": " and the hint of its id's effect key and
// last part; empty when the id has fewer than four parts or no row names it.
juce::String derivedTooltip (const juce::String& id, const juce::String& label);
} // namespace tolvar::ui
