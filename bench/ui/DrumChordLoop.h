#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace tolvar::bench
{
// Two bars of drums and chords at 120 beats a minute, mono, rendered once: kick, snare and hats
// over two chords restruck on every beat. Unlike a sine it never settles, so a spectrum drawn from
// it moves on every frame across the whole width, as with music.
inline std::vector<float> drumChordLoop (double sampleRate)
{
    constexpr double pi = 3.14159265358979323846, beatSeconds = 0.5;
    const auto length = (size_t) (8.0 * beatSeconds * sampleRate);
    std::vector<float> out (length, 0.0f);
    std::uint32_t noiseState = 0x9e3779b9u;
    const auto noise = [&noiseState] {
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        return (float) noiseState / 2147483648.0f - 1.0f;
    };
    const auto addHit = [&] (double at, double seconds, auto&& sampleAt) {
        const auto first = (size_t) (at * sampleRate);
        for (size_t i = 0; i < (size_t) (seconds * sampleRate) && first + i < length; ++i)
            out[first + i] += sampleAt ((double) i / sampleRate);
    };

    for (int step = 0; step < 32; ++step)   // sixteenth notes over two bars
    {
        const double at = step * beatSeconds / 4.0;
        if (step % 8 == 0 || step == 22)
            addHit (at, 0.35, [&, phase = 0.0] (double t) mutable {
                phase += 2.0 * pi * (45.0 + 110.0 * std::exp (-t * 30.0)) / sampleRate;
                return 0.7f * (float) (std::sin (phase) * std::exp (-t * 9.0));
            });
        if (step % 8 == 4)
            addHit (at, 0.2, [&] (double t) {
                return (float) ((0.35 * noise() + 0.25 * std::sin (2.0 * pi * 190.0 * t)) * std::exp (-t * 22.0));
            });
        if (step % 2 == 0)
            addHit (at, 0.05, [&, last = 0.0f] (double t) mutable {
                const float n = noise(), high = n - last;   // a first difference: the hiss's top octaves
                last = n;
                return (float) (0.12 * high * std::exp (-t * 90.0));
            });
    }

    // A minor seventh, then F major seventh, each voice a band-limited sawtooth.
    const double chords[2][4] = { { 220.0, 261.63, 329.63, 392.0 }, { 174.61, 220.0, 261.63, 329.63 } };
    for (int beat = 0; beat < 8; ++beat)
        for (double hz : chords[beat / 4])
            addHit (beat * beatSeconds, beatSeconds, [&] (double t) {
                double saw = 0.0;
                for (int k = 1; k * hz < 8000.0; ++k)
                    saw += std::sin (2.0 * pi * k * hz * t) / k;
                return (float) (0.035 * saw * std::exp (-t * 3.0));
            });
    return out;
}
} // namespace tolvar::bench
