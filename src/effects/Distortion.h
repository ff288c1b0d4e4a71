#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class DistortionEffect
{
public:
    // The twelve master drive modes followed by the six colour modes.
    static const juce::StringArray& modeNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
