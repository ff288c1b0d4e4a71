#pragma once

#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TwinFilterEffect
{
public:
    static const EffectParameterList& parameters();
};
} // namespace tolvar
