#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Sends a MIDI control change whenever its value, controller number or channel changes.
class MidiCC
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
