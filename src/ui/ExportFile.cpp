/*
 * Stages export data in a private temporary folder, removes it again, and settles the final file
 * name. A failed staging returns an empty File, which removeStagedExport accepts.
 */
#include "ui/ExportFile.h"

#include <cstdlib>

namespace tolvar::ui
{
juce::File stageExport (const juce::MemoryBlock& data, const juce::String& fileName)
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("Tolvar9 Export XXXXXX").getFullPathName().toStdString();
    // mkdtemp replaces the six X in place, so it needs a writable copy.
    std::string path (pattern);
    if (::mkdtemp (path.data()) == nullptr) // created 0700, never an existing folder
        return {};
    const auto staged = juce::File (juce::String (path)).getChildFile (fileName);
    // A name holding a path, such as "../a", would land outside the new folder and is refused.
    if (staged.getParentDirectory() != juce::File (juce::String (path)) || ! staged.replaceWithData (data.getData(), data.getSize()))
    {
        juce::File (juce::String (path)).deleteRecursively (false);
        return {};
    }
    return staged;
}

void removeStagedExport (const juce::File& staged)
{
    if (staged == juce::File())
        return;
    staged.deleteFile();
    staged.getParentDirectory().deleteFile(); // only when empty
}

juce::File exportDestination (const juce::File& chosen, const juce::String& extension)
{
    if (chosen.getFileName().endsWithIgnoreCase (extension))
        return chosen;
    // With ".wav", "take.tmp" becomes "take.wav".
    const auto renamed = chosen.withFileExtension (extension);
    return renamed.exists() ? renamed.getNonexistentSibling() : renamed;
}
} // namespace tolvar::ui
