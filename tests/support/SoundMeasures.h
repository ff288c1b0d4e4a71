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

// Loudness as the broadcast loudness measure weighs it (a +4 dB shelf above 1.7 kHz and a high-pass
// at 38 Hz, the K-weighting), ungated, as the mean square of both channels in dB: what the factory
// library's levels are matched by, since plain RMS ranks a bass boost far louder than it sounds.
// Taken from sample `from` on, with the filters run from the start.
inline double kWeightedDb (const juce::AudioBuffer<float>& b, double sampleRate, int from = 0)
{
    const double shelfW = juce::MathConstants<double>::twoPi * 1681.974450955533 / sampleRate;
    const double passW = juce::MathConstants<double>::twoPi * 38.13547087602444 / sampleRate;
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
    {
        dsp::BiquadSection<double> shelf, pass;
        shelf.c = dsp::biquad::highShelf<double> (3.999843853973347, shelfW, 0.7071752369554196);
        pass.c = dsp::biquad::normalised<double> (dsp::cookbook::highPass (passW, std::sin (passW) / (2.0 * 0.5003270373238773)));
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double y = pass.process (shelf.process (b.getSample (c, i)));
            if (i >= from)
                sum += y * y;
        }
    }
    return toDb (sum / (2.0 * std::max (1, b.getNumSamples() - from)));
}

// The side's energy over the mid's, in dB: how far a render leaves the centre.
inline double sideToMidDb (const juce::AudioBuffer<float>& b)
{
    double m = 0.0, s = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double l = b.getSample (0, i), r = b.getSample (1, i);
        m += 0.25 * (l + r) * (l + r);
        s += 0.25 * (l - r) * (l - r);
    }
    return toDb (s) - toDb (m);
}

// The left channel's energy over the right's, in dB.
inline double balanceDb (const juce::AudioBuffer<float>& b)
{
    double l = 0.0, r = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        l += static_cast<double> (b.getSample (0, i)) * b.getSample (0, i);
        r += static_cast<double> (b.getSample (1, i)) * b.getSample (1, i);
    }
    return toDb (l) - toDb (r);
}

// How far a stereo input's image was drawn in or tipped to one side, in dB: the larger of the fall
// in side over mid and the change in balance. Widening scores nothing.
inline double narrowingDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    return std::max (sideToMidDb (input) - sideToMidDb (output), std::abs (balanceDb (output) - balanceDb (input)));
}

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

// The peak over the K-weighted loudness, in dB: how far the loudness stands below the peaks.
inline double peakToLoudnessDb (const juce::AudioBuffer<float>& b, double sampleRate)
{
    return 20.0 * std::log10 (std::max (static_cast<double> (peak (b)), 1e-15)) - kWeightedDb (b, sampleRate);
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
// The energy of the mid's spectrum away from `input` (more than 4 % off it), over the energy near
// it, in dB, from 0.25 s on: harmonics, aliasing and noise that a sine gained.
inline double addedDb (const juce::AudioBuffer<float>& b, double input, double sampleRate)
{
    double near = 0.0, away = 0.0;
    for (const auto& frame : frames (b, -1, 12, 4096, static_cast<int> (0.25 * sampleRate)))
        for (size_t k = 1; k < frame.size(); ++k)
        {
            const double hz = static_cast<double> (k) * sampleRate / 4096.0;
            (std::abs (hz - input) <= 0.04 * input + 12.0 ? near : away) += static_cast<double> (frame[k]) * frame[k];
        }
    return toDb (away) - toDb (near);
}

// Octave-band levels of the mid from 62.5 Hz to 16 kHz, in dB, from 0.25 s on.
inline std::vector<double> octaveLevels (const juce::AudioBuffer<float>& b, double sampleRate)
{
    std::vector<double> bands (9, 0.0);
    for (const auto& frame : frames (b, -1, 12, 2048, static_cast<int> (0.25 * sampleRate)))
        for (size_t k = 1; k < frame.size(); ++k)
        {
            const double octave = std::log2 (static_cast<double> (k) * sampleRate / 4096.0 / 62.5);
            const auto band = static_cast<long> (std::floor (octave + 0.5));
            if (band >= 0 && band < 9)
                bands[static_cast<size_t> (band)] += static_cast<double> (frame[k]) * frame[k];
        }
    for (auto& band : bands)
        band = toDb (band);
    return bands;
}

// How far the output's octave-band balance departs from the input's, with the overall level taken
// out: the largest band's difference from the mean difference, in dB.
inline double toneChangeDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate)
{
    const auto in = octaveLevels (input, sampleRate), out = octaveLevels (output, sampleRate);
    // Only the bands the input holds: a band it leaves empty would compare an effect's faintest noise with nothing.
    const double floor = *std::max_element (in.begin(), in.end()) - 40.0;
    double mean = 0.0;
    int held = 0;
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i] >= floor)
        {
            mean += out[i] - in[i];
            ++held;
        }
    mean /= std::max (1, held);
    double largest = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i] >= floor)
            largest = std::max (largest, std::abs (out[i] - in[i] - mean));
    return largest;
}

// How audibly a chain shapes an instrument's signal: the larger of its octave-band balance change
// (equalising, drive, space) and its crest factor change either way (compression, transient
// shaping), in dB.
inline double shapingDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate)
{
    return std::max (toneChangeDb (input, output, sampleRate), std::abs (crestDb (input) - crestDb (output)));
}

// The peaks and notches a filter puts into a broad input, in dB: the output's power over the input's
// in 1/12-octave bands from 100 Hz to 10 kHz (170 ms frames from 0.25 s on), each band taken against
// the mean of the octave around it so that slopes and shelves do not count, the highest less the
// lowest. Octave bands average a comb's teeth and a resonance's peak away; these resolve them.
inline double resonanceDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate)
{
    constexpr int order = 13, perOctave = 12, half = perOctave / 2;
    constexpr double lowest = 100.0, highest = 10000.0;
    const int bands = static_cast<int> (std::floor (std::log2 (highest / lowest) * perOctave)) + 1;
    auto levels = [&] (const juce::AudioBuffer<float>& b) {
        std::vector<double> power (static_cast<size_t> (bands), 0.0);
        for (const auto& frame : frames (b, -1, order, 1 << (order - 1), static_cast<int> (0.25 * sampleRate)))
            for (size_t k = 1; k < frame.size(); ++k)
            {
                const auto band = static_cast<long> (std::floor (std::log2 (static_cast<double> (k) * sampleRate / (1 << order) / lowest) * perOctave + 0.5));
                if (band >= 0 && band < bands)
                    power[static_cast<size_t> (band)] += static_cast<double> (frame[k]) * frame[k];
            }
        return power;
    };
    const auto in = levels (input), out = levels (output);
    std::vector<double> response;
    for (size_t i = 0; i < in.size(); ++i)
        response.push_back (toDb (out[i]) - toDb (in[i]));
    double high = -1e9, low = 1e9;
    for (int i = half; i + half < bands; ++i)
    {
        double around = 0.0;
        for (int j = i - half; j <= i + half; ++j)
            around += response[static_cast<size_t> (j)] / (2 * half + 1);
        high = std::max (high, response[static_cast<size_t> (i)] - around);
        low = std::min (low, response[static_cast<size_t> (i)] - around);
    }
    return high - low;
}

// How much the level moves: the spread between the 90th and 10th percentiles of the 10 ms levels
// of both channels from 0.25 s on, in dB.
inline double levelMotionDb (const juce::AudioBuffer<float>& b, double sampleRate)
{
    const int hop = static_cast<int> (0.01 * sampleRate);
    std::vector<double> levels;
    for (int start = static_cast<int> (0.25 * sampleRate); start + hop <= b.getNumSamples(); start += hop)
        levels.push_back (toDb (meanSquare (b, start, hop)));
    return percentile (levels, 0.9) - percentile (levels, 0.1);
}

// How unlike the input the output is, with its level matched: the energy of the difference over the
// input's, in dB (0 dB for a signal unrelated to the input).
inline double differenceDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    const double scale = std::sqrt (meanSquare (input) / std::max (meanSquare (output), 1e-30));
    double difference = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            difference += std::pow (scale * output.getSample (c, i) - input.getSample (c, i), 2.0);
    return toDb (difference / (2.0 * input.getNumSamples())) - toDb (meanSquare (input));
}

// The spread of the mid's frequency around a sine input, 90th minus 10th percentile in cents, over
// 85 ms frames from 0.25 s on: how much wow, vibrato or drift moves it.
inline double pitchSpreadCents (const juce::AudioBuffer<float>& b, double input, double sampleRate)
{
    std::vector<double> cents;
    for (const auto& frame : frames (b, -1, 12, 1024, static_cast<int> (0.25 * sampleRate)))
    {
        const auto near = static_cast<size_t> (input * 4096.0 / sampleRate);
        const auto best = static_cast<size_t> (std::max_element (frame.begin() + (long) near - 3, frame.begin() + (long) near + 4) - frame.begin());
        const double a = std::log (frame[best - 1] + 1e-30), m = std::log (frame[best] + 1e-30), c = std::log (frame[best + 1] + 1e-30);
        const double d = a - 2.0 * m + c;
        const double hz = (static_cast<double> (best) + (d < 0.0 ? 0.5 * (a - c) / d : 0.0)) * sampleRate / 4096.0;
        cents.push_back (1200.0 * std::log2 (std::max (hz, 1.0) / input));
    }
    return percentile (cents, 0.9) - percentile (cents, 0.1);
}
} // namespace tolvar::test::measure
