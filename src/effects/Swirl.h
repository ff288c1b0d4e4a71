#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class SwirlEffect
{
public:
    static constexpr int numCustomPoints = 32;

    static const juce::StringArray& styleNames();
    static const juce::StringArray& shapeNames();
    static const juce::StringArray& divisionNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
