#pragma once

#include "dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar::dsp
{
// Multiplies the first `channels` channels by a ramped gain, one ramp step per sample (the ramp
// advances even with no channels). A settled gain of exactly 1 leaves the samples untouched.
inline void applyRampedGain (LinearRamp& gain, juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    const int numSamples = buffer.getNumSamples();
    if (! gain.isSmoothing())
    {
        const float g = gain.getTargetValue();
        if (g != 1.0f)
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), g, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = gain.getNextValue();
        for (int c = 0; c < channels; ++c)
            buffer.getWritePointer (c)[i] *= g;
    }
}
} // namespace tolvar::dsp
