#pragma once

#include "dsp/SnapToZero.h"
#include "dsp/TwoPoleGlide.h"

#include <array>
#include <cmath>
#include <complex>

namespace tolvar::dsp
{
// Audio EQ Cookbook sections as { b0, b1, b2, a0, a1, a2 } (the order juce::dsp::IIR::Coefficients
// takes). Each caller chooses its own alpha; the shelves use the shelf term 2 sqrt(A) alpha.
namespace cookbook
{
    template <typename T>
    std::array<T, 6> highPass (T w0, T alpha) noexcept
    {
        const T c = std::cos (w0);
        return { (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha };
    }

    template <typename T>
    std::array<T, 6> lowPass (T w0, T alpha) noexcept
    {
        const T c = std::cos (w0);
        return { (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha };
    }

    // The shelf and peak amplitude A = 10^(gain dB / 40).
    template <typename T>
    T amplitude (T gainDb) noexcept
    {
        return std::pow (T (10), gainDb / T (40));
    }

    // The shelves from cos w0, A and the shelf term (2 sqrt(A) alpha, or sqrt(A) sin w0 / Q).
    template <typename T>
    std::array<T, 6> lowShelfFromTerm (T c, T a, T term) noexcept
    {
        return { a * ((a + 1) - (a - 1) * c + term), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - term),
                 (a + 1) + (a - 1) * c + term, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - term };
    }

    template <typename T>
    std::array<T, 6> highShelfFromTerm (T c, T a, T term) noexcept
    {
        return { a * ((a + 1) + (a - 1) * c + term), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - term),
                 (a + 1) - (a - 1) * c + term, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - term };
    }

    // a is the amplitude A = 10^(gain dB / 40).
    template <typename T>
    std::array<T, 6> lowShelf (T w0, T a, T alpha) noexcept
    {
        return lowShelfFromTerm (std::cos (w0), a, 2 * std::sqrt (a) * alpha);
    }

    template <typename T>
    std::array<T, 6> highShelf (T w0, T a, T alpha) noexcept
    {
        return highShelfFromTerm (std::cos (w0), a, 2 * std::sqrt (a) * alpha);
    }

    template <typename T>
    std::array<T, 6> peak (T w0, T a, T alpha) noexcept
    {
        const T c = std::cos (w0);
        return { 1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a };
    }
} // namespace cookbook

// Biquad coefficients with a0 normalised to 1; the default passes the signal unchanged.
template <typename T>
struct BiquadCoefficients
{
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // The group delay at DC in samples.
    double dcGroupDelay() const noexcept
    {
        const double n0 = b0, n1 = b1, n2 = b2, d1 = a1, d2 = a2;
        return (n1 + 2.0 * n2) / (n0 + n1 + n2) - (d1 + 2.0 * d2) / (1.0 + d1 + d2);
    }

    // The magnitude of the response at a frequency.
    double magnitudeAt (double hz, double sampleRate) const noexcept
    {
        const auto z1 = std::polar (1.0, -2.0 * 3.14159265358979323846 * hz / sampleRate);
        const double n0 = b0, n1 = b1, n2 = b2, d1 = a1, d2 = a2;
        return std::abs ((n0 + (n1 + n2 * z1) * z1) / (1.0 + (d1 + d2 * z1) * z1));
    }
};

namespace biquad
{
    template <typename T, typename Source>
    BiquadCoefficients<T> normalised (const std::array<Source, 6>& c) noexcept
    {
        return { static_cast<T> (c[0] / c[3]), static_cast<T> (c[1] / c[3]), static_cast<T> (c[2] / c[3]),
                 static_cast<T> (c[4] / c[3]), static_cast<T> (c[5] / c[3]) };
    }

    // Normalised as juce::dsp::IIR::Coefficients does it (each term times 1 / a0), for sections
    // designed by JUCE's ArrayCoefficients that must give the samples JUCE's filter gives.
    template <typename T>
    BiquadCoefficients<T> normalisedByReciprocal (const std::array<T, 6>& c) noexcept
    {
        const T inverse = c[3] != T() ? T (1) / c[3] : T();
        return { c[0] * inverse, c[1] * inverse, c[2] * inverse, c[4] * inverse, c[5] * inverse };
    }

    // The cookbook shelves and peak for a gain in dB at angle omega (radians per sample), with
    // alpha = sin omega / (2 Q).
    template <typename T>
    BiquadCoefficients<T> lowShelf (T gainDb, T omega, T q) noexcept
    {
        return normalised<T> (cookbook::lowShelf (omega, cookbook::amplitude (gainDb), std::sin (omega) / (T (2) * q)));
    }

    template <typename T>
    BiquadCoefficients<T> highShelf (T gainDb, T omega, T q) noexcept
    {
        return normalised<T> (cookbook::highShelf (omega, cookbook::amplitude (gainDb), std::sin (omega) / (T (2) * q)));
    }

    template <typename T>
    BiquadCoefficients<T> peak (T gainDb, T omega, T q) noexcept
    {
        return normalised<T> (cookbook::peak (omega, cookbook::amplitude (gainDb), std::sin (omega) / (T (2) * q)));
    }

    // The cookbook low- and high-pass at a frequency in Hz with alpha = sin w0 / divisor (2 Q),
    // computed in T and stored as Out.
    template <typename Out, typename T>
    BiquadCoefficients<Out> lowPass (T frequency, T sampleRate, T alphaDivisor) noexcept
    {
        const T w0 = T (6.283185307179586476925286766559) * frequency / sampleRate;
        return normalised<Out> (cookbook::lowPass (w0, std::sin (w0) / alphaDivisor));
    }

    template <typename Out, typename T>
    BiquadCoefficients<Out> highPass (T frequency, T sampleRate, T alphaDivisor) noexcept
    {
        const T w0 = T (6.283185307179586476925286766559) * frequency / sampleRate;
        return normalised<Out> (cookbook::highPass (w0, std::sin (w0) / alphaDivisor));
    }

    // Second-order sections by the bilinear transform with the damping d = 1 / Q: the low-pass from
    // n = cot (pi f / rate), the high-pass from t = tan (pi f / rate), the band-pass (Q 1) from n.
    template <typename T>
    BiquadCoefficients<T> bilinearLowPass (T n, T d) noexcept
    {
        const T k = T (1) / (T (1) + d * n + n * n);
        return { k, T (2) * k, k, T (2) * k * (T (1) - n * n), k * (T (1) - d * n + n * n) };
    }

    template <typename T>
    BiquadCoefficients<T> bilinearHighPass (T t, T d) noexcept
    {
        const T k = T (1) / (T (1) + d * t + t * t);
        return { k, T (-2) * k, k, T (2) * k * (t * t - T (1)), k * (T (1) - d * t + t * t) };
    }

    template <typename T>
    BiquadCoefficients<T> bilinearBandPass (T n) noexcept
    {
        const T d = n * n + n + T (1);
        return { n / d, T (0), -n / d, T (2) * (T (1) - n * n) / d, (n * n - n + T (1)) / d };
    }

    // The second-order Butterworth low-pass at a frequency.
    template <typename T>
    BiquadCoefficients<T> butterworthLowPass (T frequency, T sampleRate) noexcept
    {
        const T n = T (1) / std::tan (T (3.1415926535897932384626433832795) * frequency / sampleRate);
        return bilinearLowPass (n, T (1.4142135623730950488016887242097));
    }
} // namespace biquad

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

// One float section shared by channels 0 and 1, each with its own state.
struct Biquad
{
    BiquadCoefficients<float> c;
    float state[2][2] {};

    float process (int channel, float x) noexcept
    {
        auto& s = state[channel];
        const float y = c.b0 * x + s[0];
        s[0] = c.b1 * x - c.a1 * y + s[1];
        s[1] = c.b2 * x - c.a2 * y;
        return y;
    }

    void run (int channel, float* data, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            data[i] = process (channel, data[i]);
    }

    void clear() noexcept { state[0][0] = state[0][1] = state[1][0] = state[1][1] = 0.0f; }
    void clear (int channel) noexcept { state[channel][0] = state[channel][1] = 0.0f; }

    // After a block, as juce::dsp::IIR::Filter does, for sections that must give its samples.
    void snapStates() noexcept
    {
        for (auto& channel : state)
            for (auto& s : channel)
                snapToZero (s);
    }
};
// A two-channel section whose design glides to a new one, a step per sample: a design that moved
// once a block would step audibly. Every point on the way is stable, the stable designs being those
// whose (a1, a2) lie in a triangle. Switched off it fades to the dry signal, as no design near a
// filter's off point passes the signal unchanged; it keeps running meanwhile, so that switching on
// again starts from warm states.
class GlidingBiquad
{
public:
    // The time constant of the glide and of the fade.
    void setTime (double seconds, double sampleRate) noexcept
    {
        design.setTime (seconds, sampleRate);
        wet.setTime (seconds, sampleRate);
    }

    // Glides to a design, or takes it at once.
    void setDesign (const BiquadCoefficients<float>& c, bool glide) noexcept
    {
        const TwoPoleGlide<5>::Values v { c.b0, c.b1, c.b2, c.a1, c.a2 };
        glide ? design.setTarget (v) : design.setCurrentAndTarget (v);
        apply();
    }

    // Fades the filtered signal in or out, or switches at once; off, process leaves the samples as
    // they are.
    void setOn (bool on, bool glide) noexcept
    {
        const TwoPoleGlide<1>::Values w { on ? 1.0f : 0.0f };
        glide ? wet.setTarget (w) : wet.setCurrentAndTarget (w);
    }

    // Both channels' samples of one instant; then the design and the fade move on.
    void process (float& left, float& right) noexcept
    {
        wet.next();
        const float w = wet.values()[0];
        const float l = section.process (0, left), r = section.process (1, right);
        if (w == 1.0f)
            left = l, right = r;
        else if (w != 0.0f)
            left += w * (l - left), right += w * (r - right);
        if (design.isGliding())
        {
            design.next();
            apply();
        }
    }

    void clear() noexcept { section.clear(); }

private:
    void apply() noexcept
    {
        const auto& v = design.values();
        section.c = { v[0], v[1], v[2], v[3], v[4] };
    }

    Biquad section;
    TwoPoleGlide<5> design;
    TwoPoleGlide<1> wet;
};
} // namespace tolvar::dsp
