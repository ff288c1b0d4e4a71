#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Early reflections from fixed taps on a short delay line, with a width control.
class ReflectEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Frequency modulation of the input through a delay swept by a sine of up to 5 kHz.
class FMEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Channel vocoder with its own chord carrier.
class VocoderEffect
{
public:
    // The texts of the "chord" and "bands" choices, built once on first use.
    static const juce::StringArray& chordNames();
    static const juce::StringArray& bandNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
