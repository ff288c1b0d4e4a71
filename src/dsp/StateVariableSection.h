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

// One step of a section on plain values: the band-pass b and low-pass l outputs, with the two
// integrator states advanced. Banks that hold many sections side by side call it on each lane of
// a loop, which then vectorises.
template <typename T>
inline void svfStep (T a1, T a2, T a3, T& s1, T& s2, T x, T& bandPass, T& lowPass) noexcept
{
    const T t = x - s2;
    bandPass = a1 * s1 + a2 * t;
    lowPass = s2 + a2 * s1 + a3 * t;
    s1 = T (2) * bandPass - s1;
    s2 = T (2) * lowPass - s2;
}

struct SvfState
{
    float s1 = 0.0f, s2 = 0.0f;

    struct Outputs
    {
        float bandPass, lowPass;
    };

    Outputs tick (const SvfCoefficients& c, float x) noexcept
    {
        Outputs out;
        svfStep (c.a1, c.a2, c.a3, s1, s2, x, out.bandPass, out.lowPass);
        return out;
    }
};
} // namespace tolvar::dsp
