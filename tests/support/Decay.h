#pragma once

#include "dsp/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace tolvar::test
{
// One channel of a response limited to the octave around a centre frequency: two high-pass and two
// low-pass Butterworth sections at the octave's edges, in double precision.
inline std::vector<double> octaveBand (const juce::AudioBuffer<float>& response, int channel, double centre,
                                       double sampleRate)
{
    auto section = [sampleRate] (double corner, bool high) {
        const double w = juce::MathConstants<double>::twoPi * corner / sampleRate;
        const double alpha = std::sin (w) / std::sqrt (2.0);
        dsp::BiquadSection<double> s;
        s.c = dsp::biquad::normalised<double> (high ? dsp::cookbook::highPass (w, alpha) : dsp::cookbook::lowPass (w, alpha));
        return s;
    };
    dsp::BiquadSection<double> sections[] = { section (centre / std::sqrt (2.0), true), section (centre / std::sqrt (2.0), true),
                                              section (centre * std::sqrt (2.0), false), section (centre * std::sqrt (2.0), false) };
    std::vector<double> band (static_cast<size_t> (response.getNumSamples()));
    for (int i = 0; i < response.getNumSamples(); ++i)
    {
        double x = response.getSample (channel, i);
        for (auto& s : sections)
            x = s.process (x);
        band[static_cast<size_t> (i)] = x;
    }
    return band;
}

// The reverberation time of a decaying response: its Schroeder backward integral in dB, fitted by a
// least-squares line from -5 dB down to `lowestDb`, extrapolated to 60 dB. With `mustReach`, NaN when
// the integral never falls to `lowestDb` before the response ends.
inline double schroederSeconds (const std::vector<double>& response, double sampleRate, double lowestDb, bool mustReach = true)
{
    std::vector<double> energy (response.size() + 1, 0.0);
    for (size_t i = response.size(); i-- > 0;)
        energy[i] = energy[i + 1] + response[i] * response[i];
    if (energy[0] <= 0.0)
        return std::nan ("");
    double n = 0.0, sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    bool reached = false;
    for (size_t i = 0; i < response.size(); ++i)
    {
        const double level = 10.0 * std::log10 (energy[i] / energy[0] + 1e-300);
        reached = reached || level <= lowestDb;
        if (level > -5.0 || level < lowestDb)
            continue;
        const double t = static_cast<double> (i) / sampleRate;
        n += 1.0, sumT += t, sumL += level, sumTT += t * t, sumTL += t * level;
    }
    if ((mustReach && ! reached) || n < 2.0)
        return std::nan ("");
    const double slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);
    return -60.0 / slope;
}

// T30: the fit from -5 to -35 dB. The response must reach -35 dB before it ends.
inline double t30Seconds (const std::vector<double>& response, double sampleRate)
{
    return schroederSeconds (response, sampleRate, -35.0, false);
}
} // namespace tolvar::test
