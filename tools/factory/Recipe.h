#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tolvar::factory
{
// How a recipe gives one value: fixed, drawn from a range (evenly or on a log scale) or picked from a list.
struct ValueSpec
{
    enum class Kind { fixed, range, logRange, pick };
    Kind kind = Kind::fixed;
    std::vector<double> numbers;
};

struct ValueEntry
{
    juce::String id;
    ValueSpec spec;
};

struct RouteSpec
{
    juce::String source;   // "LFO" or "SlotEnv"
    ValueSpec index;
    juce::String dest;
    ValueSpec amount;
};

struct RowSpec
{
    juce::String dest;
    int division = 8;
    juce::StringArray patterns;   // one is picked: 'x' a full step, 'o' a half step, '.' a rest
    ValueSpec amount;
    bool gate = false;
};

struct CurveSpec
{
    int envelope = 0;
    juce::StringArray nodes;      // one is picked
};

struct Modulation
{
    std::vector<ValueEntry> values;
    std::vector<RouteSpec> routes;
    std::vector<RowSpec> rows;
    std::vector<CurveSpec> curves;

    bool empty() const { return routes.empty() && rows.empty() && curves.empty(); }
};

struct Template
{
    juce::StringArray chain;      // effect keys of slots 0, 1, ...; "-" leaves a slot empty
    std::vector<ValueEntry> values;
    Modulation modulation;
    juce::StringArray redraws;    // "for": the only presets it serves, drawn again by name
};

// An effect that finishes a template's chain in the slot after it: "@" in its values' identifiers
// stands for that slot.
struct Extra
{
    juce::String effect;
    std::vector<ValueEntry> values;
};

struct SubFolder
{
    juce::String name;
    int count = 0;
    int modulated = 0;
    juce::StringArray keep;       // hand-made presets in this folder that the tool leaves alone
    std::vector<juce::StringArray> words;
    std::vector<Template> templates;
    std::vector<Extra> extras;    // the folder's own, else the category's
};

struct Recipe
{
    juce::String category;
    juce::int64 seed = 0;
    std::vector<SubFolder> subFolders;
};

// Reads one category's recipe; on failure returns false with a message naming the place.
bool readRecipe (const juce::File& file, Recipe& recipe, juce::String& problem);
} // namespace tolvar::factory
