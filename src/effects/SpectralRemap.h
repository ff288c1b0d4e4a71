#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Scales and offsets every partial's frequency.
class SpectralShift
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Reflects the spectrum around a pivot on a logarithmic axis.
class SpectralMirror
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Shifts the spectrum with wrap-around at Nyquist.
class SpectralRotate
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Warps log-frequency around a centre.
class SpectralTwist
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
