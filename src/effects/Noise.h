#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class NoiseEffect
{
public:
    // The names of the noise beds, in table order.
    static const juce::StringArray& profileNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
