#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar::ui
{
// Parameter writes from the editor outside attachments, as one undo step named `name`. Each write
// is a host gesture whose value goes into the tree's state at once: the tree itself records a
// parameter's value for undo only at its next timer flush, when a later step may have begun.
class ParameterEdit
{
public:
    ParameterEdit (juce::UndoManager& undo, const juce::String& name = {});
    ~ParameterEdit();

    // The value in the parameter's own units, clamped and snapped by its range. False when the
    // tree has no such parameter (nothing is written).
    bool set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value);

    // The value in the parameter's own units, or the fallback when there is no such parameter.
    static float read (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float fallback);

private:
    juce::UndoManager& undo;
    JUCE_DECLARE_NON_COPYABLE (ParameterEdit)
};
} // namespace tolvar::ui
