/*
 * Makes parameter changes from the editor into undo steps that are named and restore the right
 * value. The paths share one order: storeInTree() first brings the tree's state up to the live
 * value without recording it, then the change is made inside a transaction. ParameterEdit writes
 * directly, NamedEditStep follows a slider that has its own attachment, and the switch and choice
 * box attachments send the user's changes through editAsStep(). Those two also raise a flag while
 * they update their control, so that a change from the parameter is not written back as an edit.
 */
#include "ui/ParameterEdit.h"

#include "dsp/Conversions.h"

#include <utility>

namespace tolvar::ui
{
ParameterEdit::ParameterEdit (juce::UndoManager& undoManager, const juce::String& name) : undo (undoManager)
{
    undo.beginNewTransaction (name);
}

ParameterEdit::~ParameterEdit()
{
    // Closes the step, so that whatever is recorded next does not join it.
    if (closes)
        undo.beginNewTransaction();
}

// The tree records through its own undo manager, so the write belongs to this step only if that is
// the manager given to the constructor.
bool ParameterEdit::set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return false;
    // The trip through the normalised value clamps and snaps, so the state and the parameter
    // receive the same legal value.
    const auto snapped = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    // Bring the tree's stored value up to the parameter's first, outside the undo history, so the
    // step undoes to the value the parameter really had.
    ParameterEdit::storeInTree (tree, id, nullptr);
    parameter->beginChangeGesture();
    // This write to the state's property is what the undo manager records.
    tree.getParameterAsValue (id).setValue (snapped);
    // Host and listeners hear of it even when the value was already the tree's.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (snapped));
    parameter->endChangeGesture();
    return true;
}

void ParameterEdit::storeInTree (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::UndoManager* undo)
{
    // The tree's own value for the parameter, the one its flush compares with the state.
    const auto* value = tree.getRawParameterValue (id);
    // The tree's state keeps a child per parameter, with its id and its value in the parameter's
    // own units. Without such a child nothing is stored.
    auto stored = tree.state.getChildWithProperty ("id", id);
    if (value != nullptr && stored.isValid())
        stored.setProperty ("value", value->load(), undo);
}

float ParameterEdit::read (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float fallback)
{
    if (auto* parameter = tree.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());
    return fallback;
}

//==============================================================================
NamedEditStep::NamedEditStep (juce::Slider& c, juce::AudioProcessorValueTreeState& t, const juce::String& parameterID)
    : control (c), tree (t), id (parameterID)
{
    control.addListener (this);
    // A bar's press lands on its value box, a child of the slider.
    control.addMouseListener (this, true);
}

NamedEditStep::~NamedEditStep()
{
    control.removeMouseListener (this);
    control.removeListener (this);
}

void NamedEditStep::sliderDragStarted (juce::Slider*)
{
    // The slider reports the drag's start from within its own mouse handling, and mouse listeners
    // are called after that. The flag tells the handler that follows that a step has just begun.
    dragStarted = true;
    ParameterEdit::storeInTree (tree, id, nullptr);
}

void NamedEditStep::mouseDown (const juce::MouseEvent&)
{
    nameStartedStep();
}

void NamedEditStep::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    nameStartedStep();
}

void NamedEditStep::mouseDoubleClick (const juce::MouseEvent&)
{
    nameStartedStep();
}

void NamedEditStep::nameStartedStep()
{
    auto* parameter = tree.getParameter (id);
    // The exchange clears the flag, so one drag start names one step, and a press that starts no
    // drag names none. Beginning a transaction again before anything is recorded only gives the
    // pending one its name; it leaves no empty step.
    if (std::exchange (dragStarted, false) && tree.undoManager != nullptr && parameter != nullptr)
        tree.undoManager->beginNewTransaction (parameter->getName (64));
}

void nameStep (juce::UndoManager* undo, const juce::RangedAudioParameter& parameter)
{
    if (undo != nullptr)
        undo->beginNewTransaction (parameter.getName (64));
}

void editAsStep (juce::AudioProcessorValueTreeState& tree, juce::ParameterAttachment& attachment, const juce::String& id, float value)
{
    if (auto* parameter = tree.getParameter (id))
    {
        // The step undoes to the value the parameter really had, even one the trees have not
        // flushed yet.
        ParameterEdit::storeInTree (tree, id, nullptr);
        nameStep (tree.undoManager, *parameter);
    }
    // Comes last, since the old value must be stored and the step named before the value moves.
    // The attachment has no undo manager, so it opens no step of its own.
    attachment.setValueAsCompleteGesture (value);
}

//==============================================================================
namespace
{
// For initialiser lists, which need a reference: the id must name a parameter of the tree.
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

SwitchAttachment::SwitchAttachment (juce::AudioProcessorValueTreeState& t, const juce::String& parameterID, juce::Button& b)
    : tree (t), id (parameterID), button (b), attachment (parameterOf (t, parameterID), [this] (float v) { show (v); })
{
    // Sent before the listener is added, so the initial state is not heard as a click.
    attachment.sendInitialUpdate();
    button.addListener (this);
}

SwitchAttachment::~SwitchAttachment()
{
    button.removeListener (this);
}

void SwitchAttachment::show (float value)
{
    // Listeners hear the change as a click, as with JUCE's attachment; this one ignores it.
    const juce::ScopedValueSetter<bool> guard (showing, true);
    button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
}

void SwitchAttachment::buttonClicked (juce::Button*)
{
    // By the time of the click the button has already toggled, so its state is the new value.
    if (! showing)
        editAsStep (tree, attachment, id, button.getToggleState() ? 1.0f : 0.0f);
}

ChoiceBoxAttachment::ChoiceBoxAttachment (juce::AudioProcessorValueTreeState& t, const juce::String& parameterID, juce::ComboBox& b)
    : tree (t), id (parameterID), box (b), parameter (parameterOf (t, parameterID)),
      attachment (parameter, [this] (float v) { show (v); })
{
    attachment.sendInitialUpdate();
    box.addListener (this);
}

ChoiceBoxAttachment::~ChoiceBoxAttachment()
{
    box.removeListener (this);
}

void ChoiceBoxAttachment::show (float value)
{
    // Scales the normalised value to the box's items: with four items, 2/3 becomes 2, the third
    // item.
    const auto index = dsp::choiceIndex (parameter.convertTo0to1 (value) * (float) (box.getNumItems() - 1), box.getNumItems());
    if (index == box.getSelectedItemIndex())
        return;
    const juce::ScopedValueSetter<bool> guard (showing, true);
    box.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ChoiceBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (showing)
        return;
    const auto items = box.getNumItems();
    // The reverse of show(): the third of four items gives 2/3, which a parameter ranging 0..3
    // converts to 2. A single item gives 0 instead of a division by zero.
    const auto normalised = items > 1 ? (float) box.getSelectedItemIndex() / (float) (items - 1) : 0.0f;
    editAsStep (tree, attachment, id, parameter.convertFrom0to1 (normalised));
}
} // namespace tolvar::ui
