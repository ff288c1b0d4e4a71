#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Record-player colouring: wow, crackle, surface noise, rumble and wear, type "vinyl".
class VinylEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Four pitch-shifted voices per channel under the dry signal, type "octaver".
class OctaverEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// A three-voice string-ensemble chorus, type "ensemble".
class EnsembleEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
