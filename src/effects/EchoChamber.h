#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class EchoChamberEffect
{
public:
    enum Mode : int
    {
        Single = 0,
        Dual,
        PingPong,
        Rhythm
    };

    struct Note
    {
        const char* name;
        float quarterNotes;
    };

    // Note values beyond the shared tempo divisions; they follow them in the note choices.
    static const Note extraNotes[5];

    static const juce::StringArray& modeNames();

    // The side gain of the output width stage for the width knob.
    static float widthAmount (float width);

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
