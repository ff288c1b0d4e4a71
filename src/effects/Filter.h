#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The slot filter behind the five filter types; they share one parameter list under their own prefixes.
class Filter
{
public:
    enum Model : int
    {
        Clean = 0,
        Ladder,
        Diode,
        SallenKey,
        Model101
    };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
