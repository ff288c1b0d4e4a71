#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>

namespace tolvar::test
{
// The DFT of a run of samples at one frequency, in double precision.
inline std::complex<double> dftAt (const float* samples, int numSamples, double frequency, double sampleRate)
{
    const auto rotation = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
    std::complex<double> phasor (1.0, 0.0), sum;
    for (int i = 0; i < numSamples; ++i, phasor *= rotation)
        sum += static_cast<double> (samples[i]) * phasor;
    return sum;
}

// The magnitude in dB of a decayed impulse response at one frequency.
inline double responseDb (const juce::AudioBuffer<float>& impulseResponse, double frequency, double sampleRate)
{
    return 20.0 * std::log10 (std::abs (dftAt (impulseResponse.getReadPointer (0), impulseResponse.getNumSamples(),
                                               frequency, sampleRate)));
}

// The power gain in dB from one channel of an input to the same channel of an output over a band,
// from the DFT of the whole signals at frequencies 5 % apart across the band.
inline double bandGainDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int channel,
                          double low, double high, double sampleRate)
{
    double in = 0.0, out = 0.0;
    for (double f = low; f <= high; f *= 1.05)
    {
        in += std::norm (dftAt (input.getReadPointer (channel), input.getNumSamples(), f, sampleRate));
        out += std::norm (dftAt (output.getReadPointer (channel), output.getNumSamples(), f, sampleRate));
    }
    return 10.0 * std::log10 (out / in);
}
} // namespace tolvar::test
