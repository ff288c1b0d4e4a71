#pragma once

#include "Delay.h"

namespace tolvar
{
// The stutter/looper, type "stutter".
class Stutter
{
public:
    // Slices shorter than the shared divisions; they follow the 14 divisions in the slice choices.
    static constexpr std::array<Delay::Division, 5> extraSlices { {
        { "1/64", 0.0625f },
        { "1/64T", 1.0f / 24.0f },
        { "1/128", 0.03125f },
        { "1/128T", 1.0f / 48.0f },
        { "1/256", 0.015625f },
    } };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
