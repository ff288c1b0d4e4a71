#pragma once

#include <cmath>
#include <complex>

namespace tolvar::dsp
{
// A first-order section in transposed direct form: y = b0 x + z; z = b1 x - a1 y.
struct FirstOrderCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;

    // The magnitude of the response at a frequency.
    double magnitudeAt (double hz, double sampleRate) const noexcept
    {
        const auto z1 = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / sampleRate);
        return std::abs ((static_cast<double> (b0) + static_cast<double> (b1) * z1) / (1.0 + static_cast<double> (a1) * z1));
    }

    // The group delay at DC in samples.
    double dcGroupDelay() const noexcept
    {
        const double n0 = b0, n1 = b1, d1 = a1;
        return n1 / (n0 + n1) - d1 / (1.0 + d1);
    }
};

struct FirstOrderSection
{
    FirstOrderCoefficients c;
    float z = 0.0f;

    float process (float x) noexcept
    {
        const float y = c.b0 * x + z;
        z = c.b1 * x - c.a1 * y;
        return y;
    }

    void clear() noexcept { z = 0.0f; }
};

// Bilinear first-order designs; t is tan (pi f / sample rate) of the corner, the caller holding
// the corner below Nyquist.
namespace firstOrder
{
    inline FirstOrderCoefficients highPass (double t) noexcept
    {
        return { static_cast<float> (1.0 / (t + 1.0)), static_cast<float> (-1.0 / (t + 1.0)), static_cast<float> ((t - 1.0) / (t + 1.0)) };
    }

    inline FirstOrderCoefficients lowPass (double t) noexcept
    {
        const double b = t / (t + 1.0);
        return { static_cast<float> (b), static_cast<float> (b), static_cast<float> ((t - 1.0) / (t + 1.0)) };
    }

    // Gain 1 at DC and p^2 at the top.
    inline FirstOrderCoefficients highShelf (double p, double t) noexcept
    {
        const double d = p * t + 1.0;
        return { static_cast<float> (p * (p + t) / d), static_cast<float> (p * (t - p) / d), static_cast<float> ((p * t - 1.0) / d) };
    }

    // Gain 10^(db / 20) below the corner and 1 above.
    inline FirstOrderCoefficients lowShelf (double db, double t) noexcept
    {
        const double a = std::pow (10.0, db / 20.0), b = std::pow (10.0, -db / 40.0);
        const double d = b * t + 1.0;
        return { static_cast<float> (a * b * (b + t) / d), static_cast<float> (a * b * (t - b) / d), static_cast<float> ((b * t - 1.0) / d) };
    }

    // Shelves of a linear gain g: g below the corner and 1 above, or 1 below and g above.
    inline FirstOrderCoefficients lowShelfOfGain (double t, double g) noexcept
    {
        const double v = 1.0 / t;
        return { static_cast<float> ((g + v) / (1.0 + v)), static_cast<float> ((g - v) / (1.0 + v)),
                 static_cast<float> ((1.0 - v) / (1.0 + v)) };
    }

    inline FirstOrderCoefficients highShelfOfGain (double t, double g) noexcept
    {
        const double v = 1.0 / t;
        return { static_cast<float> ((v * g + 1.0) / (v + 1.0)), static_cast<float> ((1.0 - v * g) / (v + 1.0)),
                 static_cast<float> ((1.0 - v) / (1.0 + v)) };
    }
} // namespace firstOrder
} // namespace tolvar::dsp
