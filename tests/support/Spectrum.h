#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <vector>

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
// The power spectrum of a channel averaged over Hann-windowed segments of 4096 samples (half
// overlapping, zero padded to 32768 points, so bins lie sampleRate / 32768 apart). The averaging
// merges lines closer than about 12 Hz into their envelope, whose peak is what a listener hears as
// the pitch.
struct AveragedSpectrum
{
    std::vector<double> power;
    double binHz;

    AveragedSpectrum (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double sampleRate)
    {
        constexpr int segment = 4096, order = 15, size = 1 << order;
        juce::dsp::FFT fft (order);
        std::vector<float> work (2 * size);
        power.assign (size / 2 + 1, 0.0);
        binHz = sampleRate / size;
        for (int from = start; from + segment <= start + length; from += segment / 2)
        {
            std::fill (work.begin(), work.end(), 0.0f);
            for (int i = 0; i < segment; ++i)
                work[static_cast<size_t> (i)] = buffer.getSample (channel, from + i)
                                              * static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / segment));
            fft.performFrequencyOnlyForwardTransform (work.data());
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += static_cast<double> (work[k]) * work[k];
        }
    }

    // The summed power of the bins from low to high Hz.
    double bandPower (double low, double high) const
    {
        double sum = 0.0;
        for (auto k = static_cast<size_t> (std::ceil (low / binHz)); k <= static_cast<size_t> (high / binHz) && k < power.size(); ++k)
            sum += power[k];
        return sum;
    }

    // The frequency of the strongest line within the span (a fraction) around a guess, interpolated
    // between bins.
    double peakNear (double guess, double span = 0.05) const
    {
        const auto low = static_cast<size_t> (std::max (1.0, std::floor (guess * (1.0 - span) / binHz)));
        const auto high = std::min (power.size() - 2, static_cast<size_t> (std::ceil (guess * (1.0 + span) / binHz)));
        size_t best = low;
        for (size_t k = low; k <= high; ++k)
            if (power[k] > power[best])
                best = k;
        const double a = std::log (power[best - 1] + 1e-30), b = std::log (power[best] + 1e-30), c = std::log (power[best + 1] + 1e-30);
        const double denominator = a - 2.0 * b + c;
        const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        return (static_cast<double> (best) + offset) * binHz;
    }
};

inline double averagedPeak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double guess,
                            double sampleRate, double span = 0.05)
{
    return AveragedSpectrum (buffer, channel, start, length, sampleRate).peakNear (guess, span);
}
} // namespace tolvar::test
