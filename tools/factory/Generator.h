#pragma once

#include "ParameterTable.h"
#include "Recipe.h"

#include <set>
#include <vector>

namespace tolvar::factory
{
struct GeneratedPreset
{
    juce::String name;
    juce::String category;   // "Category/Sub-folder"
    int version = 15;
    bool modulated = false;
    juce::ValueTree state;   // the "TolvarState" as stored
};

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

private:
    using Sound = std::map<juce::String, float>;

    bool draw (const SubFolder& folder, const Template& chosen, bool modulated, juce::Random& random,
               Sound& sound, juce::ValueTree& modulation, juce::String& problem) const;
    bool setValue (Sound& sound, const ValueEntry& entry, juce::Random& random, juce::String& problem) const;
    juce::ValueTree storedState (const Sound& sound) const;
    double defaultOf (const juce::String& id) const;   // NaN for an identifier no parameter has
    juce::String drawName (const SubFolder& folder, juce::Random& random);
    int drawVersion (juce::Random& random) const;

    const ParameterTable& table;
    std::set<juce::String> names;
    std::set<juce::String> fingerprints;
    std::map<juce::String, int> keptModulated;
};

// Numbers as the files store them: as few digits as give the value back.
juce::String numberText (double value);
} // namespace tolvar::factory
