#pragma once

#include "support/PresetPlayer.h"
#include "support/ReferenceSignals.h"
#include "support/SoundMeasures.h"

#include <algorithm>
#include <cmath>

// How loud a factory preset plays and how high it peaks, as the library's tool matches it and its
// test checks it. A preset plays the level loop, a held pad and a run through every key at another
// tempo, each from a reset processor. Echoes, reverbs, feedback and drones take seconds to build up,
// so the loudness is taken only after that, over 8 s of the loop; the peaks over all of every render.
// The pad is as loud as the loop (K-weighted, as the levels are matched), which puts its peaks near
// -7 dBFS: a held sound has less crest than drums. The run is what finds the presets whose peaks
// depend on what is played, resonances and combs that the loop's and the pad's few notes miss; it
// peaks at -3 dBFS, as loud as the loop.
namespace tolvar::test::levels
{
constexpr double buildUpSeconds = 4.0, judgedSeconds = 8.0, keysSeconds = 6.0;
// A render whose mean square over the judged part is below this (dBFS) is silent, whatever its gain.
constexpr double silentBelowDb = -60.0;

struct Signals
{
    explicit Signals (double sampleRate)
        : rate (sampleRate),
          loop (reference::levelLoop (rate, buildUpSeconds + judgedSeconds)),
          pad (reference::sustainedPad (rate, buildUpSeconds + judgedSeconds)),
          keys (reference::everyKeyLoop (rate, keysSeconds)),
          loopDb (measure::kWeightedDb (loop, rate, judgedFrom())),
          padDb (loopDb)
    {
        pad.applyGain (static_cast<float> (juce::Decibels::decibelsToGain (loopDb - measure::kWeightedDb (pad, rate, judgedFrom()))));
    }

    int judgedFrom() const { return static_cast<int> (buildUpSeconds * rate); }

    double rate;
    juce::AudioBuffer<float> loop, pad, keys;
    double loopDb, padDb;   // the dry signals' loudness over the judged part
};

struct Heard
{
    bool finite = false;
    double loudnessDb = 0.0;      // K-weighted, on the loop, over the dry loop's
    double padLoudnessDb = 0.0;   // the same on the pad
    double levelDb = 0.0;         // mean square of the loop's render over the judged part
    double padLevelDb = 0.0;      // the same of the pad's
    double loopPeakDb = 0.0, padPeakDb = 0.0, keysPeakDb = 0.0;   // dBFS

    double peakDb() const { return std::max ({ loopPeakDb, padPeakDb, keysPeakDb }); }
    bool sounding() const { return finite && levelDb > silentBelowDb && padLevelDb > silentBelowDb; }
};

inline double peakDb (const juce::AudioBuffer<float>& b) { return 20.0 * std::log10 (std::max (1e-10, measure::peak (b))); }

inline Heard hear (PresetPlayer& player, const Signals& s)
{
    const int from = s.judgedFrom(), judged = s.loop.getNumSamples() - from;
    Heard h;
    const auto loop = player.play (s.loop);
    const auto pad = player.play (s.pad);
    const auto keys = player.play (s.keys);
    h.finite = measure::allFinite (loop) && measure::allFinite (pad) && measure::allFinite (keys);
    h.loudnessDb = measure::kWeightedDb (loop, s.rate, from) - s.loopDb;
    h.padLoudnessDb = measure::kWeightedDb (pad, s.rate, from) - s.padDb;
    h.levelDb = measure::toDb (measure::meanSquare (loop, from, judged));
    h.padLevelDb = measure::toDb (measure::meanSquare (pad, from, judged));
    h.loopPeakDb = peakDb (loop);
    h.padPeakDb = peakDb (pad);
    h.keysPeakDb = peakDb (keys);
    return h;
}
} // namespace tolvar::test::levels
