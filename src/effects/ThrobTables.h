#pragma once

#include "dsp/ClampedIndex.h"
#include "effects/ThrobFills.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tolvar::throb
{
inline constexpr int numShapes = 18;
inline constexpr int shapeLength = 256;
inline constexpr int curveLength = 1025;

// The analog character of a style: a soft-knee compressor in front of a transfer curve.
struct Style
{
    float threshold, ratio, knee, makeup, floor, attackMs, releaseMs;
    int outputFirst;   // 1: the output gain drives the curve instead of following it
};

// The tremolo's styles "Clean" to "Op-Amp" (style index - 1).
inline constexpr std::array<Style, 8> tremStyles { {
    { 2.063f, 2.919f, 6.441f, -0.124f, -69.2f, 1.0f, 80.0f, 0 },
    { -17.428f, 2.104f, 29.583f, -0.003f, -78.0f, 9.2f, 4.87f, 1 },
    { -18.289f, 2.028f, 27.575f, 0.062f, -78.5f, 16.14f, 11.14f, 1 },
    { 0.568f, 2.979f, 16.643f, -0.133f, -48.4f, 1.0f, 80.0f, 0 },
    { 5.675f, 2.044f, 6.541f, -0.037f, -43.2f, 1.0f, 80.0f, 0 },
    { 8.285f, 5.323f, 10.87f, -6.178f, -41.7f, 1.0f, 80.0f, 0 },
    { -25.976f, 8.769f, 24.398f, -0.16f, -63.9f, 1.0f, 200.0f, 0 },
    { 6.421f, 1.053f, 0.985f, -0.119f, -78.2f, 1.0f, 80.0f, 0 },
} };

// The phaser's analog records: the tremolo's, with their own "Fat" and "Squash".
inline constexpr std::array<Style, 8> styles { {
    tremStyles[0],
    { -14.527f, 1.785f, 23.231f, -0.071f, -78.0f, 1.0f, 80.0f, 0 },
    { -14.25f, 1.888f, 23.26f, -0.092f, -78.5f, 1.0f, 80.0f, 0 },
    tremStyles[3], tremStyles[4], tremStyles[5], tremStyles[6], tremStyles[7],
} };

// The phaser's transfer curves, row by row: the tremolo's, with their own "Fat" and "Squash".
inline constexpr std::array<const float*, 8> curves { tremCurves[0], swirlCurveRows[0], swirlCurveRows[1], tremCurves[3],
                                                      tremCurves[4], tremCurves[5], tremCurves[6], tremCurves[7] };

// A transfer curve at an input, linearly between entries; inputs beyond -8 .. 8 hold the ends.
inline float curveAt (const float* row, float x) noexcept
{
    const float position = std::clamp ((x / 16.0f + 0.5f) * 1024.0f, 0.0f, 1024.0f);
    const int j = dsp::clampedIndex (position, 0, 1023);
    return row[j] + (row[j + 1] - row[j]) * (position - static_cast<float> (j));
}

// The soft-knee gain change in dB at a detector level for a style's threshold, ratio and knee.
inline float kneeReductionDb (float levelDb, const Style& style) noexcept
{
    const float over = levelDb - style.threshold;
    if (2.0f * over < -style.knee)
        return 0.0f;
    if (2.0f * over > style.knee)
        return over / style.ratio - over;
    const float into = over + style.knee * 0.5f;
    return (1.0f / style.ratio - 1.0f) * into * into / (2.0f * std::max (style.knee, 0.01f));
}

// The compressor's detector: a peak level with its own attack and release steps, read in dB.
struct Detector
{
    float level = 0.0f;

    float nextDb (float x, float attack, float release) noexcept
    {
        const float a = std::abs (x);
        level += (a > level ? attack : release) * (a - level);
        return level > 0.0f ? std::max (20.0f * std::log10 (level), -120.0f) : -120.0f;
    }
};
} // namespace tolvar::throb
