#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tolvar
{
class TolvarAudioProcessor;

// The undo manager of the processor's trees. An undo or redo sets values the engine answers with
// values of its own: a slot's host controls forward what they are given to the effect they are bound
// to, and rebind when its type returns. The trees flush such values later, which would record them
// as a new, unnamed step and drop what there is to redo. These two hide the base class's, so every
// caller holding the processor's member brings the engine and the trees up to the step at once,
// outside the history.
class UndoHistory : public juce::UndoManager
{
public:
    explicit UndoHistory (TolvarAudioProcessor& processor) : owner (processor) {}

    bool undo();
    bool redo();

private:
    TolvarAudioProcessor& owner;
    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};
} // namespace tolvar
