#pragma once

#include <juce_core/juce_core.h>

namespace tolvar::ui
{
// An export waits in a folder made fresh for this user alone until its destination is chosen:
// the shared temporary folder is open to every user of the machine.
juce::File stageExport (const juce::MemoryBlock& data, const juce::String& fileName);
// Deletes the staged file and its private folder.
void removeStagedExport (const juce::File& staged);
// The chosen file with the export's extension. When giving it the extension names another file
// that exists, the next free sibling: the dialog only warned about the name the user typed.
juce::File exportDestination (const juce::File& chosen, const juce::String& extension);
} // namespace tolvar::ui
