#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Four-times oversampled wavefolder with a triangle or sine transfer curve.
class WavefolderEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Stereo-linked look-ahead peak limiter.
class LimiterEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Four-times oversampled clipper with an adjustable soft knee.
class ClipperEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
