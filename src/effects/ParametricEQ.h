#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// Four-band equaliser (low shelf, two bells, high shelf) with an optional console character stage.
class ParametricEQ
{
public:
    static constexpr int numBands = 4;

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
