/*
 * Holds a processor and the one editor open on it, so that a test can read parameters, close the
 * editor and open a new one on the same processor state.
 */
#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/UiHarness.h"

namespace tolvar::test
{
// A processor with its editor, as a host holds them.
struct EditorRig
{
    EditorRig() : editor (std::make_unique<TolvarAudioProcessorEditor> (processor)) {}
    ~EditorRig() { editor.reset(); }

    void reopen()
    {
        // The old editor is destroyed first, so two editors never exist on the processor at once.
        editor.reset();
        editor = std::make_unique<TolvarAudioProcessorEditor> (processor);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        if (p == nullptr)
            p = processor.effectParameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }
    float value (const juce::String& id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getValue()); }

    TolvarAudioProcessor processor;
    std::unique_ptr<TolvarAudioProcessorEditor> editor;
};
} // namespace tolvar::test
