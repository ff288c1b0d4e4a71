#pragma once

#include "dsp/ClampedIndex.h"

#include <array>

namespace tolvar::dsp
{
// Four-point (Catmull-Rom) interpolation between p1 and p2 at fraction t, p0 and p3 the outer neighbours.
inline float catmullRom (float p0, float p1, float p2, float p3, float t) noexcept
{
    return p1 + t * ((p2 - p0) * 0.5f + t * ((p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) + t * ((p3 - p0) * 0.5f + 1.5f * (p1 - p2))));
}

// The same interpolation as weights of p0 .. p3 at fraction t, for many reads at one fraction.
inline std::array<float, 4> catmullRomWeights (float t) noexcept
{
    const float t2 = t * t, t3 = t2 * t;
    return { 0.5f * (2.0f * t2 - t3 - t), 0.5f * (3.0f * t3 - 5.0f * t2 + 2.0f), 0.5f * (4.0f * t2 - 3.0f * t3 + t),
             0.5f * (t3 - t2) };
}

// A ring read delay samples behind the write index (the slot about to be written), interpolated
// between whole samples; the delay must lie between 2 and the ring length minus 2.
inline float readBehind (const float* ring, int length, int writeIndex, float delay) noexcept
{
    const int whole = clampedIndex (delay, 1, length - 2);
    const float t = delay - static_cast<float> (whole);
    auto at = [ring, length] (int index) noexcept { return ring[index < 0 ? index + length : index]; };
    const int p1 = writeIndex - whole;
    return catmullRom (at (p1 + 1), at (p1), at (p1 - 1), at (p1 - 2), t);
}
// A ring read at an absolute position in -length .. 2 length, its neighbours wrapping around either end.
inline float readAround (const float* ring, int length, double position) noexcept
{
    const int whole = clampedIndex (position, 1 - length, 2 * length - 3);
    const auto t = static_cast<float> (position - whole);
    auto at = [ring, length] (int index) noexcept
    { return ring[index < 0 ? index + length : (index >= length ? index - length : index)]; };
    return catmullRom (at (whole - 1), at (whole), at (whole + 1), at (whole + 2), t);
}
} // namespace tolvar::dsp
