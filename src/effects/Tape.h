#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Tape machine: wow and flutter on a read head, saturation, hiss and a stop switch.
class Tape
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
