#pragma once

#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TwinTapEffect
{
public:
    static const juce::StringArray& algorithmNames();

    // The VCO amount of a head for its knob: a piecewise-linear curve from 0 to 1.
    static float vcoScale (float knob);

    static const EffectParameterList& parameters();
};
} // namespace tolvar
