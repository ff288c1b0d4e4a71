#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Tuned feedback comb whose loop filters keep the resonance at the set pitch.
class CombFilter
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
