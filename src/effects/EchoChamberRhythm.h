/*
 * Carries the Rhythm mode's settings in and the computed taps out as plain values.
 */
#pragma once

#include <array>

namespace tolvar::echochamber
{
// The Rhythm mode's settings, filled from the parameters.
struct RhythmSettings
{
    bool sync = false;
    int lengthBeats = 1;
    float lengthMs = 1000.0f;
    int repeats = 8;
    float warp = 0.5f;
    int shape = 0;
    float shapeAmount = 0.5f;
    int panShape = 0;
    float accent = 0.5f;
    bool prime = false;
    // In seconds; a negative value selects the built-in shift of 0.00975.
    float primeShift = -1.0f;
    bool usePattern = false;
    std::array<float, 16> steps {};
};

// Only the first count entries of each array are filled; times are in seconds, gains linear.
struct RhythmTapSet
{
    int count = 0;
    std::array<float, 16> leftTime {}, rightTime {}, leftGain {}, rightGain {};
    bool panned = false;
    float lengthSec = 0.0f;
};

} // namespace tolvar::echochamber
