#pragma once

#include "support/Decay.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// What the factory checks listen for, measured on stereo renders.
namespace tolvar::test::measure
{
inline double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1e-30)); }

// Mean square over both channels of samples start .. start + length - 1.
inline double meanSquare (const juce::AudioBuffer<float>& b, int start, int length)
{
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = start; i < start + length; ++i)
            sum += static_cast<double> (b.getSample (c, i)) * b.getSample (c, i);
    return sum / (2.0 * std::max (1, length));
}

inline double meanSquare (const juce::AudioBuffer<float>& b) { return meanSquare (b, 0, b.getNumSamples()); }

inline double peak (const juce::AudioBuffer<float>& b)
{
    return std::max (b.getMagnitude (0, 0, b.getNumSamples()), b.getMagnitude (1, 0, b.getNumSamples()));
}

inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

// Peak over RMS in dB.
inline double crestDb (const juce::AudioBuffer<float>& b)
{
    return 20.0 * std::log10 (std::max (static_cast<double> (peak (b)), 1e-15)) - toDb (meanSquare (b));
}

// The share of a response's energy that arrives after `seconds`, in dB.
inline double energyAfterDb (const juce::AudioBuffer<float>& b, double seconds, double sampleRate)
{
    const int from = static_cast<int> (seconds * sampleRate);
    return toDb (meanSquare (b, from, b.getNumSamples() - from) * (b.getNumSamples() - from))
         - toDb (meanSquare (b) * b.getNumSamples());
}

inline std::vector<double> mid (const juce::AudioBuffer<float>& b, int from = 0)
{
    std::vector<double> m;
    for (int i = from; i < b.getNumSamples(); ++i)
        m.push_back (0.5 * (b.getSample (0, i) + b.getSample (1, i)));
    return m;
}

// RT60 of a response from 5 ms on (past a direct click), by Schroeder integration of both channels'
// energy: the fit to -25 dB, or to -15 dB when the response ends first. NaN when it never decays 15 dB.
inline double rt60Seconds (const juce::AudioBuffer<float>& b, double sampleRate)
{
    const int from = static_cast<int> (0.005 * sampleRate);
    std::vector<double> energyShaped;
    for (int i = from; i < b.getNumSamples(); ++i)
        energyShaped.push_back (std::sqrt (0.5 * (std::pow (b.getSample (0, i), 2.0) + std::pow (b.getSample (1, i), 2.0))));
    const double t20 = schroederSeconds (energyShaped, sampleRate, -25.0);
    return std::isfinite (t20) ? t20 : schroederSeconds (energyShaped, sampleRate, -15.0);
}

// Magnitude spectra of Hann-windowed frames of 2^order samples of one channel (or the mid, -1).
inline std::vector<std::vector<float>> frames (const juce::AudioBuffer<float>& b, int channel, int order, int hop, int from)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> work (2 * static_cast<size_t> (size));
    std::vector<std::vector<float>> out;
    for (int start = from; start + size <= b.getNumSamples(); start += hop)
    {
        std::fill (work.begin(), work.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const float s = channel < 0 ? 0.5f * (b.getSample (0, start + i) + b.getSample (1, start + i)) : b.getSample (channel, start + i);
            work[static_cast<size_t> (i)] = s * static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size));
        }
        fft.performFrequencyOnlyForwardTransform (work.data());
        out.emplace_back (work.begin(), work.begin() + size / 2 + 1);
    }
    return out;
}

inline double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[static_cast<size_t> (p * static_cast<double> (values.size() - 1))];
}

// How far the spectral centroid of the mid travels, in octaves: the spread between its 10th and
// 90th percentiles over 43 ms frames from 0.25 s on.
inline double centroidMotionOctaves (const juce::AudioBuffer<float>& b, double sampleRate)
{
    std::vector<double> octaves;
    for (const auto& frame : frames (b, -1, 11, 2048, static_cast<int> (0.25 * sampleRate)))
    {
        double weighted = 0.0, total = 0.0;
        for (size_t k = 1; k < frame.size(); ++k)
        {
            weighted += frame[k] * static_cast<double> (k);
            total += frame[k];
        }
        if (total > 1e-9)
            octaves.push_back (std::log2 (weighted / total * sampleRate / 2048.0));
    }
    return percentile (octaves, 0.9) - percentile (octaves, 0.1);
}

// The mean spectral flux of the two channels from 0.5 s on: per 21 ms hop, the summed magnitude
// change over the summed magnitude.
inline double spectralFlux (const juce::AudioBuffer<float>& b, double sampleRate)
{
    double flux = 0.0;
    int count = 0;
    for (int c = 0; c < 2; ++c)
    {
        const auto spectra = frames (b, c, 11, 1024, static_cast<int> (0.5 * sampleRate));
        for (size_t t = 1; t < spectra.size(); ++t)
        {
            double change = 0.0, total = 0.0;
            for (size_t k = 0; k < spectra[t].size(); ++k)
            {
                change += std::abs (spectra[t][k] - spectra[t - 1][k]);
                total += spectra[t][k];
            }
            flux += total > 1e-9 ? change / total : 0.0;
            ++count;
        }
    }
    return count > 0 ? flux / count : 0.0;
}

// The share of 85 ms frames of the mid, from 0.25 s on, whose strongest frequency lies at least
// half a semitone from `input`.
inline double movedPitchShare (const juce::AudioBuffer<float>& b, double input, double sampleRate)
{
    int moved = 0, heard = 0;
    for (const auto& frame : frames (b, -1, 12, 2048, static_cast<int> (0.25 * sampleRate)))
    {
        const auto best = static_cast<size_t> (std::max_element (frame.begin() + 1, frame.end() - 1) - frame.begin());
        if (frame[best] < 1e-4f)
            continue;
        const double a = std::log (frame[best - 1] + 1e-30), m = std::log (frame[best] + 1e-30), c = std::log (frame[best + 1] + 1e-30);
        const double d = a - 2.0 * m + c;
        const double hz = (static_cast<double> (best) + (d < 0.0 ? 0.5 * (a - c) / d : 0.0)) * sampleRate / 4096.0;
        ++heard;
        moved += std::abs (12.0 * std::log2 (std::max (hz, 1.0) / input)) >= 0.5 ? 1 : 0;
    }
    return heard > 0 ? static_cast<double> (moved) / heard : 0.0;
}
} // namespace tolvar::test::measure
