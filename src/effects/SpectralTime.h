#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Delays every bin by its own random time, re-drawn now and then, with feedback.
class SpectralScatter
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Delays bins more the further they lie from a centre frequency, with feedback.
class SpectralCascade
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Lets every bin's magnitude follow the input slowly while keeping its frequency.
class SpectralSmear
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Holds each bin's peak with a frequency-dependent decay and plays it back with random phases.
class SpectralReverb
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Records spectra and plays them back up to 32 times slower.
class SpectralStretch
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
