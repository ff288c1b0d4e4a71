#pragma once

#include <cmath>

namespace tolvar::dsp
{
// The trapezoidal (topology-preserving) state-variable section shared by the single-band EQ and the
// notch, dual and formant filters.
struct SvfCoefficients
{
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;

    // tan (pi f / sr) with f held within 20 Hz .. 0.499 sr, so the section stays stable.
    static double prewarp (double frequency, double sampleRate) noexcept
    {
        const double f = frequency < 20.0 ? 20.0 : std::fmin (frequency, 0.499 * sampleRate);
        return std::tan (3.14159265358979323846 * f / sampleRate);
    }

    static SvfCoefficients fromPrewarped (double g, double k) noexcept
    {
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        return { static_cast<float> (a1), static_cast<float> (a2), static_cast<float> (g * a2) };
    }

    // A section at a frequency with damping k = 1 / Q.
    static SvfCoefficients at (double frequency, double k, double sampleRate) noexcept
    {
        return fromPrewarped (prewarp (frequency, sampleRate), k);
    }
};

struct SvfState
{
    float s1 = 0.0f, s2 = 0.0f;

    struct Outputs
    {
        float bandPass, lowPass;
    };

    Outputs tick (const SvfCoefficients& c, float x) noexcept
    {
        const float t = x - s2;
        const float bp = c.a1 * s1 + c.a2 * t;
        const float lp = s2 + c.a2 * s1 + c.a3 * t;
        s1 = 2.0f * bp - s1;
        s2 = 2.0f * lp - s2;
        return { bp, lp };
    }
};
} // namespace tolvar::dsp
