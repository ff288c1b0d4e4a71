#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class PlateEffect
{
public:
    // The five plate models, in model order.
    static const juce::StringArray& plateNames();

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
