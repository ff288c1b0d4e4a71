#pragma once

#include "Sequencer.h"
#include "SlotEnvelope.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <vector>

namespace tolvar
{
class ModulationEngine;

// The modulation settings that are not parameters (routes, sequencer rows of all scenes, envelope
// curves) as one "ModulationState" tree of the full state.
class ModulationState
{
public:
    static juce::ValueTree capture (const ModulationEngine& engine);

    // What a capture reads: the published routes and scenes, shared (they never change once
    // published), and copies of the curves. Taking it costs a few pointers and nodes; the tree,
    // thousands of numbers as text, is made only when one is needed.
    struct Sources
    {
        std::shared_ptr<const ModMatrix::Core> routes;
        std::array<std::shared_ptr<const Sequencer::Core>, Sequencer::numScenes> scenes;
        std::vector<std::vector<SlotEnvelope::Node>> curves;
    };
    static Sources sourcesOf (const ModulationEngine& engine);
    static juce::ValueTree capture (const Sources& sources);

    // Replaces routes, rows and curves by what the tree holds. Starts from a cleared state and reads
    // leniently: the tree comes from files that users share.
    static void apply (ModulationEngine& engine, const juce::ValueTree& state);

    // The curve text: nodes joined by ";", each "x:y:curve" and ":type" when the type is not 0.
    static juce::String nodesToText (const SlotEnvelope::Node* nodes, int count);
};
} // namespace tolvar
