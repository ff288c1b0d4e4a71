#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Classic compressor: one detector per channel, with a high-pass in the detector path.
class Compressor
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
