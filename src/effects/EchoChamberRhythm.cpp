/*
 * Turns the Rhythm mode's settings into echo taps, each with a time and a gain per channel.
 * rhythmTaps fixes the tap count from length and spacing, measures the energy of the shaped train,
 * then walks the taps, summing shape, normalisation, pattern and accent in dB before converting to
 * gain. shapeLevel and panFactors supply the contour and the stereo placement. No state is kept
 * between calls.
 */
#include "effects/EchoChamber.h"

#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Level curves in dB over 16 points: Fade, Swell, Reverse, and Nonlin for 12 or more taps.
    constexpr float curves[4][16] = {
        { 0.0f, -1.7f, -6.6f, -13.8f, -22.1f, -30.0f, -36.2f, -39.5f, -39.5f, -36.2f, -30.0f, -22.1f, -13.8f, -6.6f, -1.7f, 0.0f },
        { -39.6f, -36.3f, -32.1f, -25.5f, -17.5f, -9.6f, -3.4f, 0.0f, 0.0f, -3.4f, -9.6f, -17.5f, -25.8f, -33.0f, -37.9f, -39.6f },
        { -39.8f, -39.3f, -38.1f, -35.9f, -33.4f, -30.0f, -26.2f, -22.1f, -17.9f, -13.8f, -10.0f, -6.6f, -3.8f, -1.7f, -0.4f, 0.0f },
        { -40.0f, -36.5f, -36.0f, -18.9f, -27.9f, -27.9f, -5.3f, -31.8f, -8.0f, -6.3f, -13.3f, -23.1f, -17.8f, -16.0f, -32.3f, 0.0f },
    };
    constexpr float nonlin8[8] = { -40.0f, 0.0f, 0.0f, -2.0f, -34.0f, -28.0f, -26.0f, 0.0f };
    constexpr float root2 = 1.41421354f;

    enum Shape { Decay, Nonlin, Fade, Swell, Reverse };
    enum Pan { Center, PanArc, SweepR, SweepL, Alt3, Alt2, Alt1, Double };

    // The shape's level at curve position x (0..16); Nonlin is indexed by tap position instead.
    float shapeLevel (int shape, float x, int index, int rounded) noexcept
    {
        switch (shape)
        {
            case Decay: return -2.67f * x;
            case Nonlin: return rounded < 12 ? nonlin8[std::min (index, 7)] : curves[3][std::clamp (index, 0, 15)];
            default:
            {
                // Fade, Swell and Reverse use rows 0 to 2, so the shape must already be clamped to
                // 4; row 3 is reached only through Nonlin.
                const auto& row = curves[shape - Fade];
                // Stopping n at 14 keeps row[n + 1] inside the 16 points; x from 15 to 16 then has
                // f = 1 and holds the last point.
                const int n = dsp::clampedIndex (x, 0, 14);
                const float f = std::clamp (x - static_cast<float> (n), 0.0f, 1.0f);
                return row[n] + f * (row[n + 1] - row[n]);
            }
        }
    }

    void panFactors (int shape, int j, int count, float& left, float& right) noexcept
    {
        constexpr float pi = 3.14159265358979f;
        const float u = count > 1 ? static_cast<float> (j) / static_cast<float> (count - 1) : 0.0f;
        const auto side = [&] (bool isRight) {
            left = isRight ? 0.0f : root2;
            right = isRight ? root2 : 0.0f;
        };
        switch (shape)
        {
            case PanArc:
            case SweepR:
            case SweepL:
            {
                const float p = shape == PanArc ? -0.8f * std::cos (1.6f * pi * u) : (shape == SweepR ? 2.0f * u - 1.0f : 1.0f - 2.0f * u);
                // Equal-power law: p = -1 gives root2 on the left and 0 on the right, p = 0 gives
                // 1 on both, so the summed squares stay at 2.
                const float theta = (p + 1.0f) * pi / 4.0f;
                left = root2 * std::cos (theta);
                right = root2 * std::sin (theta);
                break;
            }
            // The first tap goes right, then the side changes every three taps: R, LLL, RRR. Alt2
            // gives R, LL, RR and Alt1 gives R, L, R.
            case Alt3: side (((j + 2) / 3) % 2 == 0); break;
            case Alt2: side (((j + 1) & 2) == 0); break;
            case Alt1: side (j % 2 == 0); break;
            case Double: left = right = root2; break;
            default: left = right = 1.0f; break;
        }
    }
} // namespace

EchoChamberEffect::RhythmTapSet EchoChamberEffect::rhythmTaps (const RhythmSettings& s, double bpm, float spacingSec, float lrOffsetSec)
{
    RhythmTapSet taps;
    const float beat = static_cast<float> (60.0 / std::max (bpm, 20.0));

    const float length = s.sync ? static_cast<float> (std::clamp (s.lengthBeats, 0, 3) + 1) * beat : s.lengthMs * 0.001f;
    taps.lengthSec = length < 0.001f ? 0.001f : std::min (length, 5.0f);

    const float sp = std::max (spacingSec, 0.0005f);
    const int repeats = std::clamp (s.repeats, 1, 16);
    // 1 s at 0.25 s spacing gives 4 taps, or 3 when repeats is 4. The 0.001 keeps a ratio such as
    // 3.9995 from losing its last tap, and the limit of 15 keeps j + 1 within the curves.
    taps.count = dsp::clampedIndex (length / sp + 0.001f, 0, repeats - 1);
    if (taps.count == 0)
        return taps;

    const int shape = std::clamp (s.shape, 0, 4);
    const float nEff = std::max (std::min (length / sp, static_cast<float> (repeats)), 1.0f);
    const int nRound = dsp::roundedIndex (nEff, 1, repeats);
    const int m = std::min (std::max (nRound, 1), 16);
    const auto position = [nEff] (int i) { return static_cast<float> (i) * 16.0f / nEff; };
    const auto patternDb = [&s] (int step) { return s.usePattern ? s.steps[static_cast<size_t> (step)] : 0.0f; };

    // Normalise the train's energy so the shape changes the contour, not the loudness.
    float energy = std::pow (10.0f, s.shapeAmount * shapeLevel (shape, 0.0f, 0, nRound) / 10.0f);
    // Index 0 precedes the first tap and tap j has index j + 1, hence pattern step i - 1. With
    // shapeAmount 0, no pattern and nRound 4 the energy is 4 and normDb about -6 dB.
    if (nRound >= 2)
        for (int i = 1; i < m; ++i)
            energy += std::pow (10.0f, (s.shapeAmount * shapeLevel (shape, position (i), i, nRound) + patternDb (i - 1)) / 10.0f);
    const float normDb = 10.0f * std::log10 (1.0f / energy);

    const float w = s.warp - 0.5f;
    // The fourth power keeps the middle of the knob nearly even: warp 0.75 gives about 0.04, warp
    // 1 the full 0.65.
    const float curvature = std::copysign (0.65f * std::pow (std::abs (2.0f * w), 4.0f), w);
    // Both offsets are 0 dB at accent 0.5. At 1, on-beat taps gain 4 dB and the others lose 36; at
    // 0, on-beat taps lose 38 and the others gain 2.5.
    const float accentOn = s.accent >= 0.5f ? 8.0f * (s.accent - 0.5f) : -76.0f * (0.5f - s.accent);
    const float accentOff = s.accent <= 0.5f ? 5.0f * (0.5f - s.accent) : -72.0f * (s.accent - 0.5f);
    const float primeShift = s.primeShift >= 0.0f ? s.primeShift : 0.00975f;
    const int panShape = std::clamp (s.panShape, 0, 7);

    for (int j = 0; j < taps.count; ++j)
    {
        const float grid = sp * static_cast<float> (j + 1);
        float t = grid;
        // Scaled so that the last tap still falls at spacing × count. With 4 taps and curvature
        // 0.65 the first comes at 0.29 spacings and the gaps widen. At zero curvature the quotient
        // would be 0 / 0, so the even grid stays.
        if (std::abs (curvature) >= 0.000001f)
            t = (std::exp (curvature * static_cast<float> (j + 1)) - 1.0f) * sp * static_cast<float> (taps.count)
                / (std::exp (curvature * static_cast<float> (taps.count)) - 1.0f);
        if (s.prime)
            t = std::max (t - primeShift, 0.0005f);

        // Beats are judged on the even grid, so warp and prime do not change which taps are
        // accented.
        const float beats = grid / beat;
        const bool onBeat = std::abs (beats - std::round (beats)) <= 0.02f;
        const float db = s.shapeAmount * shapeLevel (shape, position (j + 1), j + 1, nRound) + normDb + patternDb (j)
                         + (onBeat ? accentOn : accentOff);
        const float gain = dsp::dbToGain (db);

        float left = 1.0f, right = 1.0f;
        panFactors (panShape, j, taps.count, left, right);
        const auto k = static_cast<size_t> (j);
        taps.leftTime[k] = t + 0.25f * lrOffsetSec;
        taps.rightTime[k] = t + 0.75f * lrOffsetSec;
        taps.leftGain[k] = left * gain;
        taps.rightGain[k] = right * gain;
    }
    // Center and Double feed both sides equally and so do not count as panned.
    taps.panned = s.panShape >= 1 && s.panShape <= 6;
    return taps;
}
} // namespace tolvar
