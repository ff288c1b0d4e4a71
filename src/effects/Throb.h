#pragma once

#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class ThrobEffect
{
public:
    static constexpr int numCustomPoints = 256;
    // The custom points created before the custom-pattern switches, so that they reach the slot controls.
    static constexpr int numLeadingCustomPoints = 64;

    static const juce::StringArray& shapeNames();
    static const juce::StringArray& rhythmNames();
    // Also the choices of the Swirl phaser's analog stage.
    static const juce::StringArray& styleNames();

    static const EffectParameterList& parameters();
};
} // namespace tolvar
