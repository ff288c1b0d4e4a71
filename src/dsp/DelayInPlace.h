#pragma once

namespace tolvar::dsp
{
// Passes the first samples of each channel through a delay line, sample by sample, in place.
template <typename DelayLine>
void delayInPlace (DelayLine& line, float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* data = channels[c];
        for (int i = 0; i < numSamples; ++i)
        {
            line.pushSample (c, data[i]);
            data[i] = line.popSample (c);
        }
    }
}
} // namespace tolvar::dsp
