#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Brick-wall band-pass over the bins.
class SpectralBandpass
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Compressor working independently in every bin.
class SpectralCompress
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Deletes the loudest or the quietest bins.
class SpectralCorrupt
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Deletes a changing, randomly weighted selection of weak bins.
class SpectralLofi
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Flattens each bin towards its neighbourhood and fills weak bins with noise.
class SpectralSpread
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
