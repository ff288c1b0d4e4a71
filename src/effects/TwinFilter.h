#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TwinFilterEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
