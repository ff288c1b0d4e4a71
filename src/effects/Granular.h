#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The granular delay, type "granular".
class Granular
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
