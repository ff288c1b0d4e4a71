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

    // Leaves the step open when the edit ends, for what the trees flush later because of it (a new
    // type's host controls): the next gesture begins its own step.
    void leaveOpen() noexcept { closes = false; }

private:
    juce::UndoManager& undo;
    bool closes = true;
    JUCE_DECLARE_NON_COPYABLE (ParameterEdit)
};

// Names the undo step of a slider whose attachment the trees record on their own. The drag's start
// brings the tree up to the parameter before a bar's press moves the value; the press, heard after
// the attachment has begun its unnamed step, names the step after the parameter. The step stays open
// for the trees' later flushes of the edit, the slot's host controls that follow it included.
class NamedEditStep : private juce::Slider::Listener, private juce::MouseListener
{
public:
    NamedEditStep (juce::Slider& control, juce::AudioProcessorValueTreeState& tree, const juce::String& id);
    ~NamedEditStep() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void mouseDown (const juce::MouseEvent&) override;
    // A wheel turn is a drag without a press; a double-click's reset to the default one after it.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void nameStartedStep();

    juce::Slider& control;
    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    bool dragStarted = false;
    JUCE_DECLARE_NON_COPYABLE (NamedEditStep)
};

// Begins the undo step of a gesture on one parameter, named after it, for controls whose attachment
// opens the step unnamed or not at all: call it once the attachment has begun the gesture. The trees
// record the value at their next flush, inside this step.
void nameStep (juce::UndoManager* undo, const juce::RangedAudioParameter& parameter);

// One complete gesture of a control through its attachment (made without an undo manager) as such a
// step. It stays open for the trees' flushes of what the edit moves along with it.
void editAsStep (juce::AudioProcessorValueTreeState& tree, juce::ParameterAttachment& attachment, const juce::String& id, float value);

// A toggle button or a choice box bound to a parameter as JUCE's attachments bind them, except that
// a click or a pick is one undo step named after the parameter: JUCE's open it without a name.
class SwitchAttachment : private juce::Button::Listener
{
public:
    SwitchAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& button);
    ~SwitchAttachment() override;

private:
    void buttonClicked (juce::Button*) override;
    void show (float value);

    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool showing = false;
    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};

class ChoiceBoxAttachment : private juce::ComboBox::Listener
{
public:
    ChoiceBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::ComboBox& box);
    ~ChoiceBoxAttachment() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void show (float value);

    juce::AudioProcessorValueTreeState& tree;
    juce::String id;
    juce::ComboBox& box;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    bool showing = false;
    JUCE_DECLARE_NON_COPYABLE (ChoiceBoxAttachment)
};
} // namespace tolvar::ui
