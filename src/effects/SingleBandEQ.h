#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// One equaliser band; the shape picks the type, its names, defaults and Q range.
class SingleBandEQ
{
public:
    enum Shape : int
    {
        LowShelf = 0,
        Bell,
        HighShelf
    };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix,
                               Shape shape);
};
} // namespace tolvar
