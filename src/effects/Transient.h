#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Transient shaper: attack and sustain gains from envelope followers of the stereo peak.
class Transient
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
