#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Four tuned delay-line resonators playing a chord on a note.
class Resonator
{
public:
    // The nine chord names, in the order of the "chord" choice.
    static const juce::StringArray& chordNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
