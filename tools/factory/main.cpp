// Writes the factory presets under resources/presets/ from the recipes (tools/make-factory-library.sh).
//     tolvar_make_factory [-j<jobs>] <recipe folder> <preset folder>
//     tolvar_make_factory --parameters        every parameter with its range, for recipe writers

#include "Generator.h"
#include "Levels.h"
#include "PresetManager.h"
#include "support/StoredIds.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <set>

using namespace tolvar;

namespace
{
// Returns the exit code 1, so that main can report and stop in one statement and a calling script
// sees the failure.
int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}

// A sub-folder of this many presets or more holds at least so many chains.
constexpr int varietyFrom = 30, fewestChains = 8;

// Gathers the extremes and the misses of a group of heard presets for one line of the report.
struct Spread
{
    // The start values lie far beyond real levels, so the first preset added replaces all three:
    // after a single one at -14 dB, low and high are both -14.
    double low = 1e9, high = -1e9, highestPeak = -1e9;
    int outsideAim = 0, outsideLimit = 0;

    void add (const factory::Heard& heard)
    {
        low = std::min (low, heard.levelDb);
        high = std::max (high, heard.levelDb);
        highestPeak = std::max (highestPeak, heard.peakDb);
        // Aim and limits are counted apart, so one preset can add to both.
        outsideAim += factory::withinAim (heard) ? 0 : 1;
        outsideLimit += factory::withinLimits (heard) ? 0 : 1;
    }
};

std::ostream& operator<< (std::ostream& out, const Spread& s)
{
    // The plus sign is switched off again before the counts, which would otherwise print as "+2".
    // The fixed notation and the two decimals stay set on the stream afterwards.
    return out << std::fixed << std::setprecision (2) << std::showpos << s.low << " to " << s.high << " dB, peak up to "
               << s.highestPeak << std::noshowpos << " dBFS, " << s.outsideAim << " outside the aim, " << s.outsideLimit
               << " outside the limits";
}

double seconds (std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - since).count();
}

// Empty folders left behind by presets that went away.
void removeEmptyFolders (const juce::File& folder)
{
    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
    {
        // Goes down first, so a folder that held nothing but empty folders is empty by the time it
        // is tested, and one pass clears the whole branch. The folder passed in by the first
        // caller is itself never deleted.
        removeEmptyFolders (child);
        if (child.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
            child.deleteFile();
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Must be declared before the processor: JUCE is then running when the processor is made and
    // shuts down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    TolvarAudioProcessor processor;
    const factory::ParameterTable table (processor);
    // Answered before the usage check, since it needs the parameter table but no folders.
    if (argc == 2 && juce::String (argv[1]) == "--parameters")
    {
        std::cout << table.describe();
        return 0;
    }
    int jobs = 5;
    if (argc == 4 && juce::String (argv[1]).startsWith ("-j"))
    {
        // "-j8" gives 8. Text that is no number reads as 0 and becomes 1, and "-j200" becomes 64.
        jobs = juce::jlimit (1, 64, juce::String (argv[1]).substring (2).getIntValue());
        // Drops the option, so that argv[1] and argv[2] are the two folders whether or not it was
        // given.
        ++argv, --argc;
    }
    if (argc != 3)
        return fail ("usage: tolvar_make_factory [-j<jobs>] <recipe folder> <preset folder> | --parameters");

    // getChildFile takes an absolute path as it stands, so both relative and absolute arguments
    // work.
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto recipeFolder = here.getChildFile (argv[1]);
    const auto presetFolder = here.getChildFile (argv[2]);
    const auto started = std::chrono::steady_clock::now();

    auto recipeFiles = recipeFolder.findChildFiles (juce::File::findFiles, false, "*.json");
    // The file system may list files in any order. Sorting gives the one generator, shared by all
    // recipes, the same sequence of calls on each run.
    recipeFiles.sort();
    std::vector<factory::Recipe> recipes (static_cast<size_t> (recipeFiles.size()));
    factory::Generator generator (table);
    const auto present = test::presentParameterIds();
    // A preset that names what a load drops does not sound as it was made.
    auto losesNothing = [&present] (const juce::String& name, const juce::ValueTree& state, juce::String& message) {
        // The message is filled in even when nothing is lost, so read it only after a false.
        const auto lost = test::lostIds (state, present);
        message = name + " names what a load drops: " + lost.joinIntoString (", ");
        return lost.isEmpty();
    };
    // The files that the deletion further down must spare.
    juce::Array<juce::File> kept;
    // Every recipe is read and every kept preset made known to the generator before the first
    // preset is drawn, so a later recipe's kept names are registered in time for an earlier
    // recipe's draw.
    for (int i = 0; i < recipeFiles.size(); ++i)
    {
        juce::String problem;
        if (! factory::readRecipe (recipeFiles[i], recipes[(size_t) i], problem))
            return fail (problem);
        for (const auto& folder : recipes[(size_t) i].subFolders)
            for (const auto& name : folder.keep)
            {
                const auto file = presetFolder.getChildFile (recipes[(size_t) i].category).getChildFile (folder.name)
                                      .getChildFile (name + ".tolvar");
                if (! file.existsAsFile())
                    return fail ("kept preset missing: " + file.getFullPathName());
                const auto document = PresetManager::readPresetDocument (file.loadFileAsString());
                if (juce::String lost; ! losesNothing (file.getFullPathName(), document.getChild (0), lost))
                    return fail (lost);
                kept.add (file);
                // The last argument tells whether the kept preset is modulated, judged by a
                // ModulationState child in its stored state.
                generator.keep (recipes[(size_t) i].category + "/" + folder.name, name,
                                document.getChild (0).getChildWithName ("ModulationState").isValid());
            }
    }

    // Names whose words are all different, and every sub-folder of 30 or more with 8 chains or more.
    std::vector<factory::GeneratedPreset> presets;
    for (const auto& recipe : recipes)
    {
        juce::String problem;
        if (! generator.generate (recipe, presets, problem))
            return fail (problem);
    }

    // Checked before the levels, so a bad name ends the run without waiting for the presets to be
    // heard.
    for (const auto& preset : presets)
        if (factory::repeatsWord (preset.name))
            return fail (preset.category + "/" + preset.name + ": a word repeats");
    std::cout << "drew " << presets.size() << " presets in " << std::setprecision (1) << std::fixed << seconds (started) << " s\n";

    // Levels: hear every preset and match it.
    const auto levelStart = std::chrono::steady_clock::now();
    std::vector<factory::Heard> after;
    // Returns the levels as drawn and puts the matched ones in after. The loop below pairs
    // after[i] with presets[i], so both must keep the same order and length.
    const auto before = factory::matchLevels (presets, generator, table, jobs, after);
    Spread drawn;
    for (const auto& heard : before)
        drawn.add (heard);
    Spread matched;
    std::map<juce::String, Spread> byFolder;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        matched.add (after[i]);
        byFolder[presets[i].category].add (after[i]);
        // Only listed here. The run goes on, and the count in matched decides the exit code at the
        // end.
        if (! factory::withinLimits (after[i]))
            std::cout << "  outside the limits: " << presets[i].category << "/" << presets[i].name << " "
                      << std::showpos << after[i].levelDb << " dB, peak " << after[i].peakDb << std::noshowpos << " dBFS"
                      << (after[i].sounding ? "" : ", silent") << "\n";
    }
    std::cout << "heard the presets in " << seconds (levelStart) << " s with " << jobs
              << " at a time\n  as drawn: " << drawn << "\n  matched:  " << matched << "\n";
    for (const auto& [folder, spread] : byFolder)
        std::cout << "  " << folder << ": " << spread << "\n";

    // Variety: the chains of each sub-folder.
    std::map<juce::String, std::set<juce::String>> chains;
    // Keyed by the preset's category, which stands for one sub-folder here and for its path under
    // the preset folder below.
    std::map<juce::String, int> counts;
    for (auto& preset : presets)
    {
        preset.chain = factory::chainOf (preset.sound);   // with the limiter the level may have added
        chains[preset.category].insert (preset.chain);
        ++counts[preset.category];
    }
    // 30 presets with 7 chains stop the run, while 29 with 7 pass.
    for (const auto& [folder, count] : counts)
        if (count >= varietyFrom && (int) chains[folder].size() < fewestChains)
            return fail (folder + ": " + juce::String ((int) chains[folder].size()) + " chains, fewer than "
                         + juce::String (fewestChains));
    std::cout << "chains per sub-folder:";
    for (const auto& [folder, set] : chains)
        std::cout << "\n  " << folder << ": " << set.size();
    std::cout << "\n";

    for (auto& preset : presets)
    {
        // All states are stored and checked in a loop of their own, so a preset that would lose
        // something stops the run before any old file is deleted.
        generator.store (preset);
        if (juce::String lost; ! losesNothing (preset.category + "/" + preset.name, preset.state, lost))
            return fail (lost);
    }

    // Clears every preset at any depth that no recipe keeps, so one whose name is no longer drawn
    // does not linger. Files with other endings stay.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, true, "*.tolvar"))
        if (! kept.contains (file))
            file.deleteFile();
    // Done before writing; a folder that is still needed is made again below.
    removeEmptyFolders (presetFolder);

    std::map<int, int> versions;
    int modulated = 0;
    for (const auto& preset : presets)
    {
        const auto file = presetFolder.getChildFile (preset.category).getChildFile (preset.name + ".tolvar");
        // Makes missing parent folders as well, and changes nothing if the folder is there.
        file.getParentDirectory().createDirectory();
        // The old presets are gone by now, so a failed write leaves only the kept ones and those
        // written so far.
        if (! PresetManager::writePresetFile (file, preset.name, preset.category, preset.state))
            return fail ("cannot write " + file.getFullPathName());
        ++versions[preset.version];
        modulated += preset.modulated ? 1 : 0;
    }

    std::cout << "wrote " << presets.size() << " presets (" << modulated << " modulated), kept " << kept.size() << "; versions:";
    for (const auto& [version, count] : versions)
        std::cout << " " << version << " x " << count;
    std::cout << "\n";
    // Written all the same, so that the presets outside can be looked at; the library test fails them.
    if (matched.outsideLimit > 0)
        return fail (juce::String (matched.outsideLimit) + " presets outside the level limits");
    return 0;
}
