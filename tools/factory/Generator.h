#pragma once

#include "ParameterTable.h"
#include "Recipe.h"

#include <map>
#include <set>
#include <vector>

namespace tolvar::factory
{
using Sound = std::map<juce::String, float>;

struct GeneratedPreset
{
    juce::String name;
    juce::String category;   // "Category/Sub-folder"
    int version = 15;        // the version it is to be stored as
    bool modulated = false;
    Sound sound;             // every value the draw set, in the present layout
    juce::ValueTree modulation;
    juce::String chain;      // its effect types slot by slot and its routing, as variety counts them
    juce::ValueTree state;   // the "TolvarState" as stored, once `store` made it
};

// A preset's effect types slot by slot and its routing: what variety counts as its chain.
juce::String chainOf (const Sound& sound);

// True when two words of a name are one word, or share their first four letters ("Gated Gate").
bool repeatsWord (const juce::String& name);

// Draws the presets of one recipe after another. Names (ignoring case) and parameter sets stay
// unique over everything one generator makes; the same recipes in the same order give the same
// presets.
class Generator
{
public:
    explicit Generator (const ParameterTable& parameters) : table (parameters) {}

    // A hand-made preset of the folder ("Category/Sub-folder"): its name is taken, and it counts
    // towards the folder's presets and, when it carries modulation, towards its modulated ones.
    void keep (const juce::String& folder, const juce::String& name, bool modulated);

    bool generate (const Recipe& recipe, std::vector<GeneratedPreset>& out, juce::String& problem);

    // The preset's state in the present layout, as it is heard.
    juce::ValueTree present (const GeneratedPreset& preset) const;
    // Sets `state` to the present state stored as the preset's version, or the next newer version
    // whose migration gives the same sound back.
    void store (GeneratedPreset& preset) const;

private:
    bool draw (const SubFolder& folder, const Template& chosen, bool modulated, juce::Random& random,
               Sound& sound, juce::ValueTree& modulation, juce::String& problem) const;
    bool setValue (Sound& sound, const ValueEntry& entry, juce::Random& random, juce::String& problem) const;
    juce::ValueTree storedState (const Sound& sound) const;
    double defaultOf (const juce::String& id) const;   // NaN for an identifier no parameter has
    bool addExtra (const Extra& extra, int slot, Sound& sound, juce::Random& random, juce::String& problem) const;
    juce::String drawName (const SubFolder& folder, juce::Random& random, bool distinctWords);
    int drawVersion (juce::Random& random) const;

    const ParameterTable& table;
    std::set<juce::String> names;
    std::set<juce::String> fingerprints;
    std::map<juce::String, int> keptModulated;
};

// Numbers as the files store them: as few digits as give the value back.
juce::String numberText (double value);
} // namespace tolvar::factory
