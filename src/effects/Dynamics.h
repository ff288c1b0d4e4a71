#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// One-knob compressor: "amount" sets threshold, ratio and make-up, "speed" attack and release.
class SimpleCompressor
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Noise gate with hysteresis, hold and a floor for the closed state.
class Gate
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
