#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The two-tap delay-line pitch shifter, type "pitch".
class PitchShift
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
