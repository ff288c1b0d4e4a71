#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Tremolo and auto-pan: one class, two slot types with different parameter lists.
class Tremolo
{
public:
    enum class Type
    {
        tremolo = 0,
        autoPan = 1
    };

    // The LFO shapes of both types.
    static const juce::StringArray& shapeNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix,
                               Type type);
};
} // namespace tolvar
