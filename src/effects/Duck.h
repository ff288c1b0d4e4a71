#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Ducker that lowers the level on every tempo division or when the sidechain rises above a threshold.
class DuckEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
