#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The saturating stereo tape echo, type "dubecho".
class DubEchoEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Two dispersive springs in feedback loops, type "spring".
class SpringReverbEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
