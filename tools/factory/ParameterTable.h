#pragma once

#include "PluginProcessor.h"

#include <map>

namespace tolvar::factory
{
// Every parameter of both trees by identifier, as the recipes name them.
class ParameterTable
{
public:
    explicit ParameterTable (TolvarAudioProcessor& processor);

    const juce::RangedAudioParameter* find (const juce::String& id) const;
    // Place in the processor's parameter order (host tree, then effect tree); -1 when unknown.
    int indexOf (const juce::String& id) const;
    float defaultOf (const juce::RangedAudioParameter& parameter) const;
    // The value the parameter would hold after a save: clamped and snapped to its steps.
    float snap (const juce::RangedAudioParameter& parameter, float value) const;

    // One line per parameter of slot 0 and of the host tree: identifier, range, default, choices.
    juce::String describe() const;

private:
    std::map<juce::String, const juce::RangedAudioParameter*> byId;
    std::map<juce::String, int> indexById;
    juce::StringArray order;
};
} // namespace tolvar::factory
