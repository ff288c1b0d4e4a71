// Writes the factory presets under resources/presets/ from the recipes (tools/make-factory-library.sh).
//     tolvar_make_factory <recipe folder> <preset folder>
//     tolvar_make_factory --parameters        every parameter with its range, for recipe writers

#include "Generator.h"
#include "PresetManager.h"

#include <iostream>

using namespace tolvar;

namespace
{
int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}

// Empty folders left behind by presets that went away.
void removeEmptyFolders (const juce::File& folder)
{
    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
    {
        removeEmptyFolders (child);
        if (child.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
            child.deleteFile();
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TolvarAudioProcessor processor;
    const factory::ParameterTable table (processor);
    if (argc == 2 && juce::String (argv[1]) == "--parameters")
    {
        std::cout << table.describe();
        return 0;
    }
    if (argc != 3)
        return fail ("usage: tolvar_make_factory <recipe folder> <preset folder> | --parameters");

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto recipeFolder = here.getChildFile (argv[1]);
    const auto presetFolder = here.getChildFile (argv[2]);

    auto recipeFiles = recipeFolder.findChildFiles (juce::File::findFiles, false, "*.json");
    recipeFiles.sort();
    std::vector<factory::Recipe> recipes (static_cast<size_t> (recipeFiles.size()));
    factory::Generator generator (table);
    juce::Array<juce::File> kept;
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
                kept.add (file);
                generator.keep (recipes[(size_t) i].category + "/" + folder.name, name,
                                document.getChild (0).getChildWithName ("ModulationState").isValid());
            }
    }

    std::vector<factory::GeneratedPreset> presets;
    for (const auto& recipe : recipes)
    {
        juce::String problem;
        if (! generator.generate (recipe, presets, problem))
            return fail (problem);
    }

    for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, true, "*.tolvar"))
        if (! kept.contains (file))
            file.deleteFile();
    removeEmptyFolders (presetFolder);

    std::map<int, int> versions;
    int modulated = 0;
    for (const auto& preset : presets)
    {
        const auto file = presetFolder.getChildFile (preset.category).getChildFile (preset.name + ".tolvar");
        file.getParentDirectory().createDirectory();
        if (! PresetManager::writePresetFile (file, preset.name, preset.category, preset.state))
            return fail ("cannot write " + file.getFullPathName());
        ++versions[preset.version];
        modulated += preset.modulated ? 1 : 0;
    }

    std::cout << "wrote " << presets.size() << " presets (" << modulated << " modulated), kept " << kept.size() << "; versions:";
    for (const auto& [version, count] : versions)
        std::cout << " " << version << " x " << count;
    std::cout << "\n";
    return 0;
}
