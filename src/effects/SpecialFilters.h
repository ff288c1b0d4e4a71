#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// A cut of adjustable width and depth from two notch sections in series.
class NotchFilter
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Two resonant peaks around a frequency, or a band between a high-pass and a low-pass edge.
class DualFilter
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Vowel filter: three morphing formants, or four formants in two voicings.
class FormantFilter
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
