#pragma once

#include "dsp/SnapToZero.h"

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

// One channel of a section that runs whole blocks and keeps its design until the frequency or the
// Q moves: callers that set both on every block pay for the tangent only when they change. It works
// in the high-pass-first form (h, g, 1 / Q) rather than svfStep's: the two round apart by up to
// 1e-5 at high Q, and the slot filters were voiced with this one. States below 1e-8 are cleared
// after each block, so a tail in silence ends instead of shrinking for seconds at a low corner.
class SvfFilter
{
public:
    enum class Output
    {
        lowPass,
        bandPass,   // peaks at Q; times 1 / Q for unity
        highPass
    };

    // A frequency below half the rate and a Q above 0.
    void setDesign (float frequency, float q, double sampleRate) noexcept
    {
        if (frequency == designedFrequency && q == designedQ && sampleRate == designedRate)
            return;
        designedFrequency = frequency;
        designedQ = q;
        designedRate = sampleRate;
        g = static_cast<float> (std::tan (3.14159265358979323846 * frequency / sampleRate));
        r2 = static_cast<float> (1.0 / q);
        h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    void run (Output output, float* data, int numSamples) noexcept { runPair (*this, nullptr, output, data, nullptr, numSamples); }

    // Two channels in one pass, so the two recursions overlap in the processor; `other` may be null
    // for one channel.
    static void runPair (SvfFilter& first, SvfFilter* other, Output output, float* a, float* b, int numSamples) noexcept
    {
        switch (output)
        {
            case Output::lowPass: runWith (first, other, a, b, numSamples, [] (float, float, float l) noexcept { return l; }); break;
            case Output::bandPass: runWith (first, other, a, b, numSamples, [] (float, float p, float) noexcept { return p; }); break;
            case Output::highPass: runWith (first, other, a, b, numSamples, [] (float hp, float, float) noexcept { return hp; }); break;
        }
        first.snapStates();
        if (other != nullptr)
            other->snapStates();
    }

private:
    struct Step
    {
        float gain, cutoff, feedback, s1, s2;

        template <typename Pick>
        float operator() (float x, Pick& pick) noexcept
        {
            const float hp = gain * (x - s1 * feedback - s2);
            const float bp = hp * cutoff + s1;
            s1 = hp * cutoff + bp;
            const float lp = bp * cutoff + s2;
            s2 = bp * cutoff + lp;
            return pick (hp, bp, lp);
        }
    };

    Step step() const noexcept { return { h, g, g + r2, s1, s2 }; }
    void keep (const Step& after) noexcept
    {
        s1 = after.s1;
        s2 = after.s2;
    }

    void snapStates() noexcept
    {
        snapToZero (s1);
        snapToZero (s2);
    }

    template <typename Pick>
    static void runWith (SvfFilter& first, SvfFilter* other, float* a, float* b, int numSamples, Pick pick) noexcept
    {
        auto x = first.step();
        if (other == nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
                a[i] = x (a[i], pick);
        }
        else
        {
            auto y = other->step();
            for (int i = 0; i < numSamples; ++i)
            {
                a[i] = x (a[i], pick);
                b[i] = y (b[i], pick);
            }
            other->keep (y);
        }
        first.keep (x);
    }

    float g = 0.0f, r2 = 1.0f, h = 1.0f;
    float s1 = 0.0f, s2 = 0.0f;
    float designedFrequency = -1.0f, designedQ = -1.0f;
    double designedRate = 0.0;
};
} // namespace tolvar::dsp
