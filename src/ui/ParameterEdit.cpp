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
    parameter->beginChangeGesture();
    tree.getParameterAsValue (id).setValue (snapped);
    // The tree may still hold an older value than the parameter (its flush is pending), and then
    // the line above changes nothing.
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
