#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The signals the factory presets are heard and measured with, generated at any rate.
namespace tolvar::test::reference
{
// A bar of noise bursts, at 120 bpm unless told otherwise: low thumps on beats 1 and 3, a mid crack
// on 2 and 4, short bright ticks on every eighth. Peaks stay below -6 dBFS.
inline void addDrums (juce::AudioBuffer<float>& buffer, double sampleRate, unsigned seed = 1, double bpm = 120.0)
{
    juce::Random random (seed);
    const int eighth = static_cast<int> (sampleRate * 30.0 / bpm);
    const int n = buffer.getNumSamples();
    float low = 0.0f, band = 0.0f, high = 0.0f, lastNoise = 0.0f;
    const float lowK = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 150.0f / static_cast<float> (sampleRate));
    const float bandK = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 2500.0f / static_cast<float> (sampleRate));
    for (int i = 0; i < n; ++i)
    {
        const int step = i / eighth, inStep = i % eighth;
        const auto t = static_cast<float> (inStep / sampleRate);
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        low += lowK * (noise - low);
        band += bandK * (noise - band);
        high = noise - lastNoise;
        lastNoise = noise;
        float s = 0.08f * high * std::exp (-t / 0.012f);
        if (step % 4 == 0)
            s += 2.2f * low * std::exp (-t / 0.09f);
        if (step % 4 == 2)
            s += 0.5f * (band - low) * std::exp (-t / 0.06f);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, i, s);
    }
}

// An A major chord of four sines, -26 dBFS each.
inline void addChord (juce::AudioBuffer<float>& buffer, double sampleRate)
{
    constexpr double notes[] = { 220.0, 277.18, 329.63, 440.0 };
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        double s = 0.0;
        for (auto f : notes)
            s += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * i / sampleRate);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addSample (c, i, static_cast<float> (s));
    }
}

inline juce::AudioBuffer<float> silence (double sampleRate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (sampleRate * seconds));
    buffer.clear();
    return buffer;
}

// The drum loop with the chord over it: what every preset is first heard with.
inline juce::AudioBuffer<float> loopAndChord (double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    addDrums (buffer, sampleRate);
    addChord (buffer, sampleRate);
    return buffer;
}

// The loop as a stereo mix: its side is the loop itself 10 ms later and 6 dB down, so that a
// compressor or limiter moves mid and side alike, less what it shares with the mid, so that both
// channels are equally loud at any width; it peaks at -3 dBFS. What shows a preset narrowing or
// tipping a stereo image, down to the bass.
inline juce::AudioBuffer<float> stereoLoop (double sampleRate, double seconds)
{
    const auto mid = loopAndChord (sampleRate, seconds);
    const int lag = static_cast<int> (0.01 * sampleRate), n = mid.getNumSamples();
    std::vector<double> side (static_cast<size_t> (n), 0.0);
    double shared = 0.0, midEnergy = 0.0;
    for (int i = lag; i < n; ++i)
    {
        side[static_cast<size_t> (i)] = 0.5 * mid.getSample (0, i - lag);
        shared += side[static_cast<size_t> (i)] * mid.getSample (0, i);
        midEnergy += static_cast<double> (mid.getSample (0, i)) * mid.getSample (0, i);
    }
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double m = mid.getSample (0, i), s = side[static_cast<size_t> (i)] - shared / midEnergy * m;
        buffer.setSample (0, i, static_cast<float> (m + s));
        buffer.setSample (1, i, static_cast<float> (m - s));
    }
    buffer.applyGain (std::pow (10.0f, -3.0f / 20.0f) / buffer.getMagnitude (0, n));
    return buffer;
}

// The loop and chord raised to peak at -3 dBFS: what a preset's level and peak are measured on.
inline juce::AudioBuffer<float> levelLoop (double sampleRate, double seconds)
{
    auto buffer = loopAndChord (sampleRate, seconds);
    buffer.applyGain (std::pow (10.0f, -3.0f / 20.0f) / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}

// A pad held from start to end, of another character than the loop: a D minor seventh from D2 to
// C4, each note two voices 6 cents apart, with eight harmonics falling off as a soft saw's do; it
// swells in over half a second and then holds, its energy low and middle and never letting go, where
// the loop's drums come and go. The same on both channels, as the loop; it peaks at -3 dBFS.
inline juce::AudioBuffer<float> sustainedPad (double sampleRate, double seconds)
{
    constexpr double notes[] = { 73.42, 146.83, 174.61, 220.0, 261.63 };
    constexpr int overtones = 8;
    auto buffer = silence (sampleRate, seconds);
    const double detune = std::pow (2.0, 3.0 / 1200.0);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / sampleRate, swell = std::min (1.0, t / 0.5);
        double s = 0.0;
        for (size_t k = 0; k < std::size (notes); ++k)
            for (int voice = 0; voice < 2; ++voice)
            {
                const double hz = notes[k] * (voice == 0 ? detune : 1.0 / detune);
                for (int n = 1; n <= overtones; ++n)
                    s += std::sin (juce::MathConstants<double>::twoPi * n * hz * t + 0.7 * n * n + static_cast<double> (k + voice)) / n;
            }
        buffer.setSample (0, i, static_cast<float> (swell * s));
        buffer.setSample (1, i, static_cast<float> (swell * s));
    }
    buffer.applyGain (std::pow (10.0f, -3.0f / 20.0f) / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}

// What meets a resonance wherever it is tuned, at another tempo than the loop: drums at 150 bpm
// under a tone that steps up a semitone every beat, through all twelve pitch classes in 4.8 s and
// round again, each step sounding from its first octave (33 to 62 Hz) up six octaves with its
// harmonics to 12 kHz and a vibrato of a quarter tone either way, which sweeps the gaps between the
// semitones. Its peaks are at -3 dBFS, which makes it as loud as the loop.
inline juce::AudioBuffer<float> everyKeyLoop (double sampleRate, double seconds)
{
    constexpr double bpm = 150.0, lowestHz = 32.703, topHz = 12000.0;
    constexpr int octaves = 6, mostHarmonics = 16;
    const double beat = 60.0 / bpm, twoPi = juce::MathConstants<double>::twoPi;
    auto tones = silence (sampleRate, seconds);
    double phase = 0.0;
    for (int i = 0; i < tones.getNumSamples(); ++i)
    {
        const double t = i / sampleRate, sinceStep = std::fmod (t, beat);
        const int step = static_cast<int> (t / beat) % 12;
        const double hz = lowestHz * std::pow (2.0, (step + 0.5 * std::sin (twoPi * 4.0 * t)) / 12.0);
        phase += twoPi * hz / sampleRate;
        double s = 0.0;
        for (int octave = 0; octave < octaves; ++octave)
        {
            const double scale = std::ldexp (1.0, octave);
            for (int n = 1; n <= mostHarmonics && n * hz * scale < topHz; ++n)
                s += std::sin (n * scale * phase + 0.7 * n * n + octave) / n;
        }
        const double shape = std::min (1.0, sinceStep / 0.005) * std::exp (-sinceStep / 0.6);
        for (int c = 0; c < 2; ++c)
            tones.setSample (c, i, static_cast<float> (shape * s));
    }
    tones.applyGain (0.4f / tones.getMagnitude (0, tones.getNumSamples()));
    addDrums (tones, sampleRate, 2, bpm);
    tones.applyGain (std::pow (10.0f, -3.0f / 20.0f) / tones.getMagnitude (0, tones.getNumSamples()));
    return tones;
}

inline juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    addDrums (buffer, sampleRate);
    return buffer;
}

inline juce::AudioBuffer<float> chord (double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    addChord (buffer, sampleRate);
    return buffer;
}

// Chords of sines under an envelope, each note panned, then silence: music enough to move followers,
// gates and compressors, with a tail to ring out into. The same seconds at any rate.
inline juce::AudioBuffer<float> pannedChords (double sampleRate, double musicSeconds, double silenceSeconds)
{
    static const std::vector<std::vector<double>> chords {
        { 130.81, 261.63, 329.63, 392.00 }, { 110.00, 220.00, 261.63, 329.63 },
        { 87.31, 174.61, 220.00, 261.63 }, { 98.00, 196.00, 246.94, 293.66 },
    };
    const int music = (int) std::lround (musicSeconds * sampleRate);
    const int total = music + (int) std::lround (silenceSeconds * sampleRate);
    const double chordLength = musicSeconds / (double) chords.size();
    juce::AudioBuffer<float> input (2, total);
    input.clear();
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < music; ++i)
    {
        const double t = (double) i / sampleRate;
        const auto chord = std::min (chords.size() - 1, (size_t) (t / chordLength));
        const double inChord = t - (double) chord * chordLength;
        // A 5 ms attack, a decay towards a third, and a 20 ms release before the next chord.
        const double envelope = std::min (1.0, inChord / 0.005) * (0.35 + 0.65 * std::exp (-inChord / 0.3))
                                * std::min (1.0, (chordLength - inChord) / 0.02);
        double left = 0.0, right = 0.0;
        for (size_t note = 0; note < chords[chord].size(); ++note)
        {
            const double pan = (double) note / (double) (chords[chord].size() - 1);
            const double f = chords[chord][note];
            const double x = 0.14 * envelope * (std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t + 0.5));
            left += x * (1.0 - 0.6 * pan);
            right += x * (0.4 + 0.6 * pan);
        }
        input.setSample (0, i, (float) left);
        input.setSample (1, i, (float) right);
    }
    return input;
}

// Steady pink noise (equal energy per octave), the same on both channels, near -20 dBFS RMS.
inline juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    juce::Random random (7);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const auto s = static_cast<float> (0.05 * (b0 + b1 + b2 + white * 0.1848));
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, s);
    }
    return buffer;
}

// Harmonics of `hz` up to 12 kHz, the n-th at 1/n times `fading`^n (the upper ones fading first
// for a fading below 1), in fixed scattered phases that keep the peaks moderate.
inline double harmonics (double phase, double hz, double fading = 1.0)
{
    double s = 0.0, gain = 1.0;
    for (int n = 1; n * hz < 12000.0; ++n)
    {
        gain *= fading;
        s += gain / n * std::sin (n * phase + 0.7 * n * n);
    }
    return s;
}

// A guitar's stand-in: the chord over a low A, strummed every half second (the strings 12 ms apart),
// each string's upper harmonics dying first. Peaks near -6 dBFS.
inline juce::AudioBuffer<float> strummedChord (double sampleRate, double seconds)
{
    constexpr double strings[] = { 110.0, 220.0, 277.18, 329.63, 440.0 };
    auto buffer = silence (sampleRate, seconds);
    const int strum = static_cast<int> (0.5 * sampleRate), apart = static_cast<int> (0.012 * sampleRate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        double s = 0.0;
        for (int k = 0; k < 5; ++k)
        {
            const int since = (i % strum) - k * apart;
            if (since < 0)
                continue;
            const double t = since / sampleRate;
            s += std::exp (-3.0 * t) * harmonics (juce::MathConstants<double>::twoPi * strings[k] * i / sampleRate, strings[k], std::exp (-1.5 * t));
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, static_cast<float> (s));
    }
    buffer.applyGain (0.5f / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}

// A voice's stand-in: a melody of syllables on a harmonic tone with vibrato, sung louder and softer
// by 12 dB in turn, with short breaths between. Peaks near -6 dBFS.
inline juce::AudioBuffer<float> sungLine (double sampleRate, double seconds)
{
    constexpr double notes[] = { 146.83, 164.81, 196.0, 220.0, 196.0, 164.81, 130.81, 146.83 };
    auto buffer = silence (sampleRate, seconds);
    const int syllable = static_cast<int> (0.4 * sampleRate);
    double phase = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const int which = i / syllable;
        const double t = (i % syllable) / sampleRate;
        const double hz = notes[which % 8] * std::pow (2.0, 0.25 / 12.0 * std::sin (juce::MathConstants<double>::twoPi * 5.5 * i / sampleRate));
        phase += juce::MathConstants<double>::twoPi * hz / sampleRate;
        const double shape = std::min ({ 1.0, t / 0.03, std::max (0.0, (0.32 - t) / 0.05) });
        const double s = (which % 2 == 0 ? 1.0 : 0.25) * shape * harmonics (phase, hz);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, static_cast<float> (s));
    }
    buffer.applyGain (0.5f / buffer.getMagnitude (0, buffer.getNumSamples()));
    return buffer;
}

inline juce::AudioBuffer<float> sine (double frequency, double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto s = static_cast<float> (0.25 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, s);
    }
    return buffer;
}

// One sample at -6 dBFS, then silence.
inline juce::AudioBuffer<float> click (double sampleRate, double seconds)
{
    auto buffer = silence (sampleRate, seconds);
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (1, 0, 0.5f);
    return buffer;
}

// The loop and chord for `heard` seconds, then silence up to `seconds`.
inline juce::AudioBuffer<float> loopThenSilence (double sampleRate, double heard, double seconds)
{
    auto buffer = loopAndChord (sampleRate, seconds);
    const int from = static_cast<int> (sampleRate * heard);
    for (int c = 0; c < 2; ++c)
        buffer.clear (c, from, buffer.getNumSamples() - from);
    return buffer;
}
} // namespace tolvar::test::reference
