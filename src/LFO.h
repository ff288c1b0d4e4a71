#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// One of the eight global LFOs.
class LFO
{
public:
    // Appends the six host parameters of LFO i (0 to 7): shape, rate, sync, division, depth, phase.
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int i);
};
} // namespace tolvar
