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

    // Writes the parameter's live value into the tree's state now, recorded by `undo` (or not when
    // null), instead of at the tree's next timer flush.
    static void storeInTree (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::UndoManager* undo);

private:
    juce::UndoManager& undo;
    JUCE_DECLARE_NON_COPYABLE (ParameterEdit)
};

// Names the undo step of a knob whose attachment the trees record on their own: a press begins a
// step under the parameter's name. The step stays open for the
// trees' later flushes of the edit, the slot's host controls that follow it included.
class NamedEditStep : private juce::MouseListener
{
public:
    NamedEditStep (juce::Component& control, juce::AudioProcessorValueTreeState& tree, const juce::String& id);
    ~NamedEditStep() override;

private:
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Component& control;
    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    JUCE_DECLARE_NON_COPYABLE (NamedEditStep)
};
} // namespace tolvar::ui
