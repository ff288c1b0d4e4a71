#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Stereo width with an optional mono low band and per-channel polarity.
class Utility
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
