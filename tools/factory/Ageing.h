#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace tolvar::factory
{
// Rewrites a present-layout state the way the release of `version` stored the same sound: the
// utility's own gain before 10, the older envelope curve amounts before 9, the effect-level mixes
// of pummel, splinter and plate before 15. False when that release could not hold the sound (a
// curve bent further than its amounts reach); the state may then be half changed.
bool ageState (juce::ValueTree& state, int version);

// True when migrating `stored` from `version` gives back every PARAM and curve of `present`; a
// PARAM missing on one side counts as its default.
bool migratesBackTo (const juce::ValueTree& stored, int version, const juce::ValueTree& present,
                     const std::function<double (const juce::String&)>& defaultOf);
} // namespace tolvar::factory
