#pragma once

#include "effects/Delay.h"

#include "effects/EffectParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tolvar
{
class EchoChamberEffect
{
public:
    enum Mode : int
    {
        Single = 0,
        Dual,
        PingPong,
        Rhythm
    };

    // Note values beyond the shared tempo divisions; they follow them in the note choices.
    static constexpr std::array<Delay::Division, 5> extraNotes { {
        { "1/64T", 1.0f / 24.0f },
        { "1/64", 0.0625f },
        { "1/64D", 0.09375f },
        { "1/32T", 1.0f / 12.0f },
        { "1/32D", 0.1875f },
    } };

    static const juce::StringArray& modeNames();

    // The 38 parameters an echo style sets, in the order the styles list them.
    static const juce::StringArray& styleParameterNames();
    // The values of those parameters in the slot's echo chamber, in that order (0 for one missing).
    static std::vector<float> readStyle (const juce::AudioProcessorValueTreeState& effectTree, int slot);

    // The side gain of the output width stage for the width knob.
    static float widthAmount (float width);

    static const EffectParameterList& parameters();
};
} // namespace tolvar
