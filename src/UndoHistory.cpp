/*
 * Hands the base class's step to the owner's revert as a callback and returns its result.
 */
#include "UndoHistory.h"

#include "PluginProcessor.h"

namespace tolvar
{
bool UndoHistory::undo()
{
    return owner.revert ([this] { return juce::UndoManager::undo(); });
}

bool UndoHistory::redo()
{
    return owner.revert ([this] { return juce::UndoManager::redo(); });
}
} // namespace tolvar
