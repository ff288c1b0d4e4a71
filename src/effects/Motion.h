#pragma once

#include "ParameterHelpers.h"

#include <array>

namespace tolvar
{
// The tempo-synced slice shuffle, type "shuffle".
class ShuffleEffect
{
public:
    // The span that replacement slices are drawn from; the "length" choice indexes it.
    static constexpr std::array<parameterHelpers::LengthChoice, 3> lengths { {
        { "1/2 bar", 2.0 },
        { "1 bar", 4.0 },
        { "2 bars", 8.0 },
    } };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// The rotating-speaker cabinet, type "rotary".
class RotaryEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
