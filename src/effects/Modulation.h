#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Chorus, flanger and phaser: one class, three slot types.
class Modulation
{
public:
    enum class Type
    {
        chorus = 0,
        flanger = 1,
        phaser = 2
    };

    // The phaser's "stages" choices.
    static const juce::StringArray& stageNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix,
                               Type type);
};
} // namespace tolvar
