#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The eight-line feedback-delay-network reverb, type "reverb".
class Reverb
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
