#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tolvar::dsp
{
// The sum of x² over the first samples of the first channels, in double precision. Four running
// sums, one per sample position modulo 4, let the compiler keep them in vector registers.
inline double sumOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    double sums[4] {};
    for (int c = 0; c < numChannels; ++c)
    {
        const float* data = buffer.getReadPointer (c);
        int i = 0;
        for (; i + 4 <= numSamples; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += static_cast<double> (data[i + k]) * static_cast<double> (data[i + k]);
        for (; i < numSamples; ++i)
            sums[0] += static_cast<double> (data[i]) * static_cast<double> (data[i]);
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}
} // namespace tolvar::dsp
