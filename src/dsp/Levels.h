#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar::dsp
{
// The sum of x² over the first samples of the first channels, in double precision.
inline double sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    double sum = 0.0;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* data = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
            sum += static_cast<double> (data[i]) * static_cast<double> (data[i]);
    }
    return sum;
}
} // namespace tolvar::dsp
