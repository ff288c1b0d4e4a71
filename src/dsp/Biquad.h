#pragma once

#include <cmath>

namespace tolvar::dsp
{
// Biquad coefficients with a0 normalised to 1.
template <typename T>
struct BiquadCoefficients
{
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// One biquad section in transposed direct form II; the state type sets the working precision.
template <typename State>
struct BiquadSection
{
    BiquadCoefficients<State> c;
    State s1 = 0, s2 = 0;

    State process (State x) noexcept
    {
        const State y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void clear() noexcept { s1 = s2 = 0; }
};

namespace biquad
{
    template <typename T>
    BiquadCoefficients<T> normalised (T b0, T b1, T b2, T a0, T a1, T a2) noexcept
    {
        return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    }

    // The cookbook shelves and peak for a gain of 10^(gainDb/40) squared, at angle omega (radians per
    // sample), with alpha = sin omega / (2 Q).
    template <typename T>
    BiquadCoefficients<T> lowShelf (T gainDb, T omega, T q) noexcept
    {
        const T a = std::pow (T (10), gainDb / T (40)), cosW = std::cos (omega);
        const T k = T (2) * std::sqrt (a) * std::sin (omega) / (T (2) * q);
        return normalised<T> (a * ((a + 1) - (a - 1) * cosW + k), T (2) * a * ((a - 1) - (a + 1) * cosW),
                              a * ((a + 1) - (a - 1) * cosW - k), (a + 1) + (a - 1) * cosW + k,
                              T (-2) * ((a - 1) + (a + 1) * cosW), (a + 1) + (a - 1) * cosW - k);
    }

    template <typename T>
    BiquadCoefficients<T> highShelf (T gainDb, T omega, T q) noexcept
    {
        const T a = std::pow (T (10), gainDb / T (40)), cosW = std::cos (omega);
        const T k = T (2) * std::sqrt (a) * std::sin (omega) / (T (2) * q);
        return normalised<T> (a * ((a + 1) + (a - 1) * cosW + k), T (-2) * a * ((a - 1) + (a + 1) * cosW),
                              a * ((a + 1) + (a - 1) * cosW - k), (a + 1) - (a - 1) * cosW + k,
                              T (2) * ((a - 1) - (a + 1) * cosW), (a + 1) - (a - 1) * cosW - k);
    }

    template <typename T>
    BiquadCoefficients<T> peak (T gainDb, T omega, T q) noexcept
    {
        const T a = std::pow (T (10), gainDb / T (40)), cosW = std::cos (omega);
        const T alpha = std::sin (omega) / (T (2) * q);
        return normalised<T> (1 + alpha * a, T (-2) * cosW, 1 - alpha * a, 1 + alpha / a, T (-2) * cosW, 1 - alpha / a);
    }
} // namespace biquad
} // namespace tolvar::dsp
