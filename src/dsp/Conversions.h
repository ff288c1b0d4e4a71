#pragma once

#include "dsp/ClampedIndex.h"
#include "dsp/OnePole.h"

#include <cmath>

// The unit conversions every effect and engine shares.
namespace tolvar::dsp
{
// 10^(dB/20) with no floor.
inline float unflooredDbToGain (float db) noexcept { return std::pow (10.0f, db * 0.05f); }

// The same in double precision, for designs computed in double.
inline double unflooredDbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

// The gain per pass of a loop that falls by 60 dB over the decay time: 10^(-3 delay / decay), the
// delay and the decay in one unit.
inline double decayLoopGain (double delay, double decay) noexcept { return std::pow (10.0, -3.0 * delay / decay); }

// 10^(dB/20); at or below the floor (-100 dB unless a control has its own "off" end) the gain is 0.
inline float dbToGain (float db, float floorDb = -100.0f) noexcept
{
    return db <= floorDb ? 0.0f : unflooredDbToGain (db);
}

// 20 log10 of a linear gain, floored at the given level (silence has no logarithm).
inline float gainToDb (float gain, float floorDb = -100.0f) noexcept
{
    return gain > 0.0f ? std::fmax (floorDb, 20.0f * std::log10 (gain)) : floorDb;
}

// On/off parameters count as on above one half.
inline bool isOn (float value) noexcept { return value > 0.5f; }

// A choice value read on the audio side: nearest integer (ties to even), clamped to 0..count-1.
inline int choiceIndex (float value, int count) noexcept { return roundedIndex (value, 0, count - 1); }

// A choice value read by truncation toward zero (1.7 is item 1), clamped to 0..count-1; NaN gives 0.
inline int truncatedChoiceIndex (float value, int count) noexcept { return clampedIndex (value, 0, count - 1); }
} // namespace tolvar::dsp
