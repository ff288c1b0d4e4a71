#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The Hilbert frequency shifter with a feedback delay, type "freqshift".
class FreqShift
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
