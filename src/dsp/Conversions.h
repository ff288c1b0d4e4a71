#pragma once

#include <cmath>

// The unit conversions every effect and engine shares.
namespace tolvar::dsp
{
// 10^(dB/20); at or below -100 dB the gain is 0.
inline float dbToGain (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db * 0.05f);
}

// 20 log10 of a linear gain, floored at the given level (silence has no logarithm).
inline float gainToDb (float gain, float floorDb = -100.0f) noexcept
{
    return gain > 0.0f ? std::fmax (floorDb, 20.0f * std::log10 (gain)) : floorDb;
}

// One-pole coefficient exp(-1 / (seconds * sample rate)), the rate taken as a float.
inline float onePoleCoefficient (float seconds, double sampleRate) noexcept
{
    const float samples = seconds * static_cast<float> (sampleRate);
    return samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
}

// The dynamics effects' time constants: ms above 0.01 ms, else a floor of 10 microseconds.
inline float dynamicsCoefficient (float milliseconds, double sampleRate) noexcept
{
    const float seconds = milliseconds > 0.01f ? milliseconds * 0.001f : 0.00001f;
    return onePoleCoefficient (seconds, sampleRate);
}

// On/off parameters count as on above one half.
inline bool isOn (float value) noexcept { return value > 0.5f; }

// A choice value read on the audio side: nearest integer (ties to even), clamped to 0..count-1.
inline int choiceIndex (float value, int count) noexcept
{
    if (! (value == value))
        return 0;
    const float rounded = std::nearbyint (value);
    if (rounded <= 0.0f)
        return 0;
    const float last = static_cast<float> (count - 1);
    return rounded >= last ? count - 1 : static_cast<int> (rounded);
}

// A choice value read by truncation toward zero (1.7 is item 1), clamped to 0..count-1; NaN gives 0.
inline int truncatedChoiceIndex (float value, int count) noexcept
{
    if (! (value >= 1.0f))
        return 0;
    const float last = static_cast<float> (count - 1);
    return value >= last ? count - 1 : static_cast<int> (value);
}
} // namespace tolvar::dsp
