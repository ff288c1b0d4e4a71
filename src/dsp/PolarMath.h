#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

namespace tolvar::dsp
{
// Arc tangent, sine/cosine, hypotenuse and phase wrap for whole spectra, within about 1e-6 of libm.
// libm's atan2f and sinf/cosf cost 30 to 60 ns a bin here, which would dominate a spectral frame; these
// are branch-free (selects only, no floor or rounding call), and the array forms below are compiled so
// that their loops over bins vectorise on SSE2.
namespace polar
{
    constexpr float pi = 3.1415927f;
    constexpr float twoPi = 6.2831855f;
    constexpr float halfPi = 1.5707964f;

    // floor() for values within ±2e9; NaN gives a finite value, so a NaN argument stays NaN downstream.
    inline float floorOf (float x) noexcept
    {
        const float bounded = std::max (-2.0e9f, std::min (2.0e9f, x));
        const float truncated = static_cast<float> (static_cast<std::int32_t> (bounded));
        return truncated - (truncated > bounded ? 1.0f : 0.0f);
    }

    // x brought into [-pi, pi).
    inline float wrap (float x) noexcept
    {
        return x - twoPi * floorOf ((x + pi) / twoPi);
    }

    inline float atan2Of (float y, float x) noexcept
    {
        const float ax = std::fabs (x), ay = std::fabs (y);
        const float larger = std::max (ax, ay), smaller = std::min (ax, ay);
        // Above tan(pi/8) the argument is moved down by pi/4, where the short polynomial holds.
        const bool upper = smaller > 0.41421356f * larger;
        const float numerator = smaller - (upper ? larger : 0.0f);
        const float denominator = larger + (upper ? smaller : 0.0f);
        const float t = numerator / std::max (denominator, 1.0e-30f);   // 0 / tiny is 0 at the origin
        const float z = t * t;
        float r = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * t + t;
        r += upper ? 0.78539816f : 0.0f;
        r = (ay > ax ? halfPi : 0.0f) + (ay > ax ? -1.0f : 1.0f) * r;
        r = (x < 0.0f ? pi : 0.0f) + (x < 0.0f ? -1.0f : 1.0f) * r;
        return (y < 0.0f ? -1.0f : 1.0f) * r;
    }

    inline void sinCosOf (float x, float& sine, float& cosine) noexcept
    {
        const float q = std::max (-2.0e9f, std::min (2.0e9f, x * 0.63661977f));
        const std::int32_t quadrant = static_cast<std::int32_t> (q + (q >= 0.0f ? 0.5f : -0.5f));
        const float k = static_cast<float> (quadrant);
        // pi/2 in three parts, so the reduced argument keeps its precision.
        const float r = ((x - k * 1.5703125f) - k * 4.837512969970703125e-4f) - k * 7.54978995489188216e-8f;
        const float z = r * r;
        const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
        const float c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
        const bool swap = (quadrant & 1) != 0;
        const float sinPart = swap ? c : s;
        const float cosPart = swap ? s : c;
        sine = (quadrant & 2) != 0 ? -sinPart : sinPart;
        cosine = ((quadrant + 1) & 2) != 0 ? -cosPart : cosPart;
    }

    // sqrt(x² + y²) without overflow of the squares.
    inline float hypotOf (float x, float y) noexcept
    {
        const float ax = std::fabs (x), ay = std::fabs (y);
        const float larger = std::max (ax, ay), smaller = std::min (ax, ay);
        const float ratio = smaller / std::max (larger, 1.0e-30f);
        return larger * std::sqrt (1.0f + ratio * ratio);
    }

    inline std::complex<float> unit (float phase) noexcept
    {
        float s, c;
        sinCosOf (phase, s, c);
        return { c, s };
    }

    // Magnitude and phase of each bin; either output may be the caller's scratch.
    void toPolar (const std::complex<float>* spectrum, float* magnitude, float* phase, int count) noexcept;
    void magnitudes (const std::complex<float>* spectrum, float* magnitude, int count) noexcept;
    void phases (const std::complex<float>* spectrum, float* phase, int count) noexcept;
    // spectrum[k] = magnitude[k] at phase[k].
    void fromPolar (const float* magnitude, const float* phase, std::complex<float>* spectrum, int count) noexcept;
    // Every value brought into [-pi, pi).
    void wrapAll (float* phase, int count) noexcept;
} // namespace polar
} // namespace tolvar::dsp
