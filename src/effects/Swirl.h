#pragma once

#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class SwirlEffect
{
public:
    static constexpr int numCustomPoints = 32;

    static const juce::StringArray& styleNames();
    static const juce::StringArray& shapeNames();
    static const juce::StringArray& divisionNames();

    static const EffectParameterList& parameters();
};
} // namespace tolvar
