/*
 * Checks the factory preset archive as stored data, without rendering audio. The tests read the
 * archive through FactoryArchive::get() and hold it against fixed expectations: the folder table
 * below, the file paths, the stored versions and the parameter defaults. The last two tests build
 * a processor only to ask its parameters for ranges and defaults, looked up through
 * parametersById. Archive contents and the expected numbers here have to change together, so
 * adding, moving or removing a preset means editing both.
 */
#include "PluginProcessor.h"
#include "StateMigration.h"
#include "support/FactoryArchive.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tolvar
{
namespace
{
using test::FactoryArchive;

struct Category
{
    const char* name;
    // Presets in the whole category, summed over its sub-folders.
    int count;
    std::vector<const char*> folders;
};

// Rows and folder names stand in archive order, since the test compares them by position. The
// counts add up to the 2,890 entries and the folder lists to the 68 sub-folders asserted below, so
// a changed row usually means changing those totals too.
const std::vector<Category> library {
    { "Delay", 246, { "Pitched & Modulated", "Rhythmic & Multi-Tap", "Simple Echo", "Stereo & Ping-Pong", "Tape & Dub" } },
    { "Drive", 213, { "Extreme", "Heavy & Fuzz", "Overdrive", "Saturation & Warmth" } },
    { "Dynamics & Mix", 136, { "Compression", "Drum Shaping", "Ducking & Gating", "EQ & Tone", "Stereo & Utility" } },
    { "Filter", 270, { "Envelope & Follow", "LFO Sweeps", "Resonant & Comb", "Rhythmic", "Vowel & Formant" } },
    { "Instrument Chains", 276, { "Bass", "Drums", "Guitar", "Heavy Bass", "Keys & Synths", "Vocals" } },
    { "Mastering", 183, { "Character", "Loud & Punchy", "Polish", "Warm & Analog", "Wide & Open" } },
    { "Modulation", 215, { "Chorus & Doubling", "Flanger", "Phaser", "Ring Mod & FM", "Tremolo & Auto-Pan", "Vibrato & Wobble" } },
    { "Pitch", 137, { "Creative", "Moving Pitch", "Octaves & Harmony", "Static Shift" } },
    { "Reverb", 247, { "Ambient Washes", "Halls & Caverns", "Plates & Springs", "Rooms", "Special" } },
    { "Rhythm & Glitch", 272, { "Beat Repeat", "Chop & Slice", "Edits & Fills", "Glitch", "Reverse & Slow", "Scratch & Tape Stop", "Timestretch" } },
    { "Sound Design", 357, { "Destruction", "Generators", "Impacts & Transitions", "Mechanical", "Risers & Fallers", "Sci-Fi", "Textures & Drones" } },
    { "Spectral", 141, { "Freeze & Smear", "Soundscapes", "Spectral Shift", "Vocoder" } },
    { "Vintage & Lo-Fi", 197, { "Bitcrush & Digital", "Radio & Telephone", "Tape & Wow", "Vinyl & Dust", "Worn & Broken" } },
};

// Every parameter of both trees by identifier.
std::map<juce::String, const juce::RangedAudioParameter*> parametersById (TolvarAudioProcessor& processor)
{
    // The pointers belong to the processor, so the map must not outlive it. The effect host's list
    // comes second and would replace an entry of the same identifier.
    std::map<juce::String, const juce::RangedAudioParameter*> byId;
    for (auto* list : { &processor.getParameters(), &processor.effectHost.getParameters() })
        for (auto* parameter : *list)
            if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
                byId[ranged->getParameterID()] = ranged;
    return byId;
}

TEST (FactoryArchive, HoldsTheCategoriesAndSubFoldersInEntryOrder)
{
    const auto& archive = FactoryArchive::get();
    ASSERT_EQ (archive.paths.size(), 2890);
    ASSERT_EQ (archive.presets.size(), 2890u) << "every entry reads as a preset";

    // Strictly ascending without regard to case, so two paths that differ only in case fail as
    // well as two out of order.
    for (int i = 1; i < archive.paths.size(); ++i)
        EXPECT_LT (archive.paths[i - 1].compareIgnoreCase (archive.paths[i]), 0) << archive.paths[i];

    std::vector<std::pair<juce::String, std::vector<juce::String>>> found;
    std::map<juce::String, int> counts;
    for (const auto& folder : archive.folders())
    {
        // A new category starts whenever the name differs from the previous folder's. A category
        // split into two runs would therefore appear twice and fail the size comparison.
        if (found.empty() || found.back().first != folder.category)
            found.push_back ({ folder.category, {} });
        found.back().second.push_back (folder.name);
        counts[folder.category] += static_cast<int> (folder.presets.size());
    }
    // Fatal, because the loop below indexes `found` by the positions of `library`; the folder
    // count is asserted for the same reason.
    ASSERT_EQ (found.size(), library.size());
    size_t subFolders = 0;
    for (size_t c = 0; c < library.size(); ++c)
    {
        EXPECT_EQ (found[c].first, library[c].name);
        EXPECT_EQ (counts[library[c].name], library[c].count) << library[c].name;
        ASSERT_EQ (found[c].second.size(), library[c].folders.size()) << library[c].name;
        for (size_t f = 0; f < library[c].folders.size(); ++f)
            EXPECT_EQ (found[c].second[f], library[c].folders[f]);
        subFolders += found[c].second.size();
    }
    EXPECT_EQ (subFolders, 68u);
}

TEST (FactoryArchive, DocumentsMatchTheirEntriesWithUniqueNames)
{
    const auto& archive = FactoryArchive::get();
    ASSERT_EQ (archive.paths.size(), static_cast<int> (archive.presets.size()));
    std::set<juce::String> names;
    for (size_t i = 0; i < archive.presets.size(); ++i)
    {
        const auto& preset = archive.presets[i];
        const auto& path = archive.paths[static_cast<int> (i)];
        ASSERT_TRUE (path.endsWith (".tolvar")) << path;
        // With the three path parts required below, this means preset.category holds both levels,
        // as in "Delay/Simple Echo".
        EXPECT_EQ (preset.category + "/" + preset.name + ".tolvar", path);
        EXPECT_EQ (juce::StringArray::fromTokens (path, "/", "").size(), 3) << path;
        EXPECT_TRUE (preset.state.hasType ("TolvarState")) << path;
        // Names must be unique across the whole archive, not just within a folder, and case does
        // not tell two apart.
        EXPECT_TRUE (names.insert (preset.name.toLowerCase()).second) << "a second " << preset.name;
    }
}

TEST (FactoryArchive, StoresTheListedVersionsAndModulation)
{
    std::map<int, int> versions;
    int modulated = 0;
    for (const auto& preset : FactoryArchive::get().presets)
    {
        // A preset without the property counts as version 0, which the expected set does not hold,
        // so it fails.
        ++versions[static_cast<int> (preset.state.getProperty ("stateVersion", 0))];
        modulated += preset.state.getChildWithName ("ModulationState").isValid() ? 1 : 0;
    }
    EXPECT_EQ (modulated, 2021);
    std::set<int> stored;
    for (const auto& [version, count] : versions)
        stored.insert (version);
    EXPECT_EQ (stored, (std::set<int> { 8, 9, 10, 14, 15 }));
}

// Sparse: a stored PARAM of a present parameter never repeats its default, and states stay small.
TEST (FactoryArchive, StatesHoldOnlyWhatDiffersFromTheDefaults)
{
    TolvarAudioProcessor processor;
    const auto byId = parametersById (processor);

    for (const auto& preset : FactoryArchive::get().presets)
    {
        // The old twin filter stored values of the same names on scales of its own.
        const bool oldTwin = static_cast<int> (preset.state.getProperty ("stateVersion")) < 15;
        int params = 0;
        for (const auto& child : preset.state)
        {
            if (! child.hasType ("PARAM"))
                continue;
            // Counted before the skips below, so parameters of older layouts weigh on the size
            // limit too.
            ++params;
            const auto it = byId.find (child.getProperty ("id").toString());
            if (it == byId.end() || (oldTwin && it->first.contains (".twinfilter.")))
                continue;   // a parameter of an older layout, which migration converts
            const auto& parameter = *it->second;
            const float stored = child.getProperty ("value");
            // Stored values are in the parameter's own units while getDefaultValue() is
            // normalised, so the default is converted before comparing.
            const float fallback = parameter.convertFrom0to1 (parameter.getDefaultValue());
            // The tolerance is relative above 1 and absolute below: a default of 2000 needs a
            // difference over 0.002, a default of 0.5 one over 0.000001.
            EXPECT_GT (std::abs (stored - fallback), 1e-6f * std::max (1.0f, std::abs (fallback)))
                << preset.name << ": " << it->first << " holds its default";
        }
        EXPECT_LT (params, 100) << preset.name;
    }
}

// No two presets give the same sound: after migration, the normalised values of the parameters
// they set (what the processor's fingerprint hashes) differ. Applying all 2,890 to a processor
// would take minutes; the category renders compare the processor's own fingerprints.
TEST (FactoryArchive, NoTwoPresetsSetTheSameValues)
{
    TolvarAudioProcessor processor;
    const auto byId = parametersById (processor);

    std::map<juce::String, juce::String> seen;
    for (const auto& preset : FactoryArchive::get().presets)
    {
        // A ValueTree copy shares its data, so migrating without a deep copy would change the
        // archive's preset for whoever reads it next.
        auto state = preset.state.createCopy();
        migrateState (state, static_cast<int> (state.getProperty ("stateVersion", 5)));
        // Sorted by identifier, so the order in which a state lists its parameters does not affect
        // the key.
        std::map<juce::String, float> values;
        for (const auto& child : state)
        {
            const auto it = byId.find (child.getProperty ("id").toString());
            if (! child.hasType ("PARAM") || it == byId.end() || it->first == "bypass")
                continue;
            const auto normalised = it->second->convertTo0to1 (static_cast<float> (child.getProperty ("value")));
            // A value at its default is left out, so a preset that stores a default after
            // migration gets the same key as one that omits it.
            if (normalised != it->second->getDefaultValue())
                values[it->first] = normalised;
        }
        juce::String key;
        for (const auto& [id, value] : values)
            key << id << "=" << juce::String (value, 7) << ";";
        // emplace keeps the first entry, so on a clash at->second names the earlier preset.
        // Modulation is not part of the key: two presets that differ only there count as the same.
        const auto [at, fresh] = seen.emplace (key, preset.name);
        EXPECT_TRUE (fresh) << preset.name << " sets the same values as " << at->second;
    }
}
} // namespace
} // namespace tolvar
