#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string_view>
#include <unordered_set>

// Reading and editing the flat PARAM list of a stored state tree. Stored states come from files and
// host sessions, so every reader copes with missing, textual and non-finite values.
namespace tolvar::stateTree
{
// The first child whose "id" is the identifier, or an invalid tree.
juce::ValueTree findParam (const juce::ValueTree& state, const juce::String& id);

bool hasParam (const juce::ValueTree& state, const juce::String& id);

// The child's "value" as a float, or the fallback when there is no such child.
float readParam (const juce::ValueTree& state, const juce::String& id, float fallback);

// Sets the child's "value", appending a new PARAM at the end when there is none. No undo.
void writeParam (juce::ValueTree& state, const juce::String& id, double value);

void removeParam (juce::ValueTree& state, const juce::String& id);

// Hashes an identifier's bytes; juce::String's own hash decodes it character by character.
struct IdHash
{
    size_t operator() (const juce::String& id) const noexcept;
};
using IdSet = std::unordered_set<juce::String, IdHash>;

// The "id" of every child (of every child whose id `wanted` keeps), for the many "is it there"
// questions a migration asks of a full state (a state holds thousands of PARAMs, and a missing one
// costs a walk over all of them).
IdSet idsOf (const juce::ValueTree& state, bool (*wanted) (std::string_view id) = nullptr);

// A stored value as a number, as juce::var converts it, read directly when it is plain decimal
// text (at most 17 digits and a short exponent, which JUCE hands to strtod unchanged).
double numberOf (const juce::var& value);
// The same of a value stored as this text.
double numberOf (std::string_view text);

// A stored number as an integer: nearest, ties to even; 0 for a non-finite value, and large
// magnitudes held within the int range.
int roundedInt (float value) noexcept;
} // namespace tolvar::stateTree
