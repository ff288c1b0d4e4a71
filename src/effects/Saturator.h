#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Waveshaper with three curves, run at twice the sample rate.
class Saturator
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
