#include "ui/ParameterEdit.h"

namespace tolvar::ui
{
ParameterEdit::ParameterEdit (juce::UndoManager& undoManager, const juce::String& name) : undo (undoManager)
{
    undo.beginNewTransaction (name);
}

ParameterEdit::~ParameterEdit()
{
    undo.beginNewTransaction();
}

bool ParameterEdit::set (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return false;
    const auto snapped = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    // Bring the tree's stored value up to the parameter's first, outside the undo history, so the
    // step undoes to the value the parameter really had.
    auto stored = tree.state.getChildWithProperty ("id", id);
    if (stored.isValid())
        stored.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    parameter->beginChangeGesture();
    tree.getParameterAsValue (id).setValue (snapped);
    // Host and listeners hear of it even when the value was already the tree's.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (snapped));
    parameter->endChangeGesture();
    return true;
}

float ParameterEdit::read (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float fallback)
{
    if (auto* parameter = tree.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());
    return fallback;
}
} // namespace tolvar::ui
