#pragma once

#include <cmath>

namespace tolvar::dsp
{
// One-pole filters and smoothers, y[n] = x[n] + p (y[n-1] - x[n]) with the pole p, or
// y += k (x - y) with the step k = 1 - p. The templates keep the precision each caller works in.
namespace onePole
{
    // The pole of a time constant: exp(-1 / (seconds × rate)); no time (or a negative one) gives 0.
    template <typename T>
    T pole (T seconds, T sampleRate) noexcept
    {
        const T samples = seconds * sampleRate;
        return samples > T (0) ? std::exp (T (-1) / samples) : T (0);
    }

    // The pole after an elapsed time with a time constant: exp(-elapsed / timeConstant).
    template <typename T>
    T poleOver (T elapsed, T timeConstant) noexcept
    {
        return std::exp (-elapsed / timeConstant);
    }

    // The pole of a corner frequency: exp(-2 pi f / rate).
    template <typename T>
    T poleAt (T frequency, T sampleRate) noexcept
    {
        return std::exp (-T (6.283185307179586476925286766559) * frequency / sampleRate);
    }

    template <typename T>
    T step (T seconds, T sampleRate) noexcept
    {
        return T (1) - pole (seconds, sampleRate);
    }

    template <typename T>
    T stepOver (T elapsed, T timeConstant) noexcept
    {
        return T (1) - poleOver (elapsed, timeConstant);
    }

    template <typename T>
    T stepAt (T frequency, T sampleRate) noexcept
    {
        return T (1) - poleAt (frequency, sampleRate);
    }
} // namespace onePole

// One-pole coefficient exp(-1 / (seconds * sample rate)), the rate taken as a float.
inline float onePoleCoefficient (float seconds, double sampleRate) noexcept
{
    return onePole::pole (seconds, static_cast<float> (sampleRate));
}

// The dynamics effects' time constants: ms above 0.01 ms, else a floor of 10 microseconds.
inline float dynamicsCoefficient (float milliseconds, double sampleRate) noexcept
{
    const float seconds = milliseconds > 0.01f ? milliseconds * 0.001f : 0.00001f;
    return onePoleCoefficient (seconds, sampleRate);
}

// A one-pole low-pass (or smoother) moving towards its input by a step per sample. Computed as
// x + (y - x) (1 - step): in silence the state then shrinks by the pole per sample down to exact
// zero under flush-to-zero, where y += step (x - y) sticks once step (x - y) underflows.
struct OnePoleLowPass
{
    float state = 0.0f;

    float process (float x, float step) noexcept { return state = x + (state - x) * (1.0f - step); }
    void reset (float value = 0.0f) noexcept { state = value; }
};
} // namespace tolvar::dsp
