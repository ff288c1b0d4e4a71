// Files chosen for import come from anywhere: any bytes must end in counts, never outside the
// user folder.

#include "FuzzSupport.h"
#include "PluginProcessor.h"
#include "PresetManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    tolvar::fuzz::initialiseOnce();
    static auto& processor = *new tolvar::TolvarAudioProcessor(); // lives until the process ends
    auto& library = processor.presets;

    const auto counts = library.importPresets (data, size);
    if (counts.imported < 0 || counts.alreadyHere < 0 || counts.notRead < 0)
        __builtin_trap();

    if (counts.imported > 0)
    {
        const auto folder = tolvar::PresetManager::getUserPresetDirectory();
        for (const auto& preset : library.presets)
            if (! preset.factory && juce::File (preset.file).getParentDirectory() != folder)
                __builtin_trap();

        // Each input starts from an empty user folder, so files and list do not pile up over a run.
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                       juce::File::FollowSymlinks::no))
            file.deleteRecursively (false);
        library.reloadUserPresets();
    }
    tolvar::fuzz::letTheMessageThreadRun();
    return 0;
}
