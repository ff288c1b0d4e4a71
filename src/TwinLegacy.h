#pragma once

#include "SlotEnvelope.h"
#include "StateTree.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string_view>
#include <vector>

// Older twin filters carried their own modulator, an output strip and a modulation depth. This
// rewrites a stored full state so that it sounds the same with the present twin filter, its slot's
// controls and its slot envelopes. It works on the tree alone.
namespace tolvar::twinLegacy
{
// One parameter of the old twin filter, with the range it was stored in.
struct Param
{
    const char* name;
    float defaultValue;
    juce::NormalisableRange<float> range;

    // What the old parameter held after loading v: snapped, normalised, and back.
    float loaded (float v) const;
};

// The old built-in modulator, "source" to "adsrRelease".
const std::vector<Param>& oldParameters();

// The old output strip: "mix", "output", "lrOffset".
const std::vector<Param>& oldStripParameters();

using Node = SlotEnvelope::Node;

// The slot-envelope settings that replace an old modulator.
struct EnvelopeEquivalent
{
    std::vector<std::pair<juce::String, float>> params;
    std::vector<Node> nodes;
};

// The drawn curve that replaces an old LFO shape (0 to 6; anything else is the square).
std::vector<Node> shapeNodes (int shape);

// Whether the steps that run for states of every version act on a twin filter parameter of this
// name: those of the old modulator, the old output strip and the old modulation depth.
bool movedAtEveryVersion (std::string_view name);

// Converts every slot of the state, deciding by the version it was stored with.
void migrate (juce::ValueTree& state, int storedVersion);
// The same with the state's ids (stateTree::idsOf) taken already; only the twin filter's count.
void migrate (juce::ValueTree& state, int storedVersion, const stateTree::IdSet& ids);
} // namespace tolvar::twinLegacy
