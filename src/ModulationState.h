#pragma once

#include "SlotEnvelope.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tolvar
{
class ModulationEngine;

// The modulation settings that are not parameters (routes, sequencer rows of all scenes, envelope
// curves) as one "ModulationState" tree of the full state.
class ModulationState
{
public:
    static juce::ValueTree capture (const ModulationEngine& engine);

    // Replaces routes, rows and curves by what the tree holds. Starts from a cleared state and reads
    // leniently: the tree comes from files that users share.
    static void apply (ModulationEngine& engine, const juce::ValueTree& state);

    // The curve text: nodes joined by ";", each "x:y:curve" and ":type" when the type is not 0.
    static juce::String nodesToText (const SlotEnvelope::Node* nodes, int count);
};
} // namespace tolvar
