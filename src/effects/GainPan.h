#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Level stage in decibels with a linear level control on top.
class Gain
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Constant-power panner, unity gain at the centre.
class Pan
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
