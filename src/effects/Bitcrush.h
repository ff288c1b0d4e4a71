#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Sample-rate and bit-depth reducer, limited to a frequency band when asked.
class Bitcrush
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
