#pragma once

#include "ParameterHelpers.h"

#include <array>

namespace tolvar
{
// Plays each tempo-synced segment back slower than it was recorded, type "slow".
class SlowEffect
{
public:
    // The segment lengths that the "length" choice indexes.
    static constexpr std::array<parameterHelpers::LengthChoice, 5> lengths { {
        { "1/4", 1.0 },
        { "1/2", 2.0 },
        { "1 bar", 4.0 },
        { "2 bars", 8.0 },
        { "4 bars", 16.0 },
    } };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// Plays the slice of the previous division backwards, type "reverse".
class ReverseEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// A tape head at a smoothed speed between -2 and 2, type "varispeed".
class VarispeedEffect
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
