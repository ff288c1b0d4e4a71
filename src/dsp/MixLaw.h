#pragma once

#include <algorithm>
#include <cmath>

namespace tolvar::dsp
{
struct MixFactors
{
    float dry;
    float wet;
};

// The dry and wet factors of the mix laws shared by the slots and the master mix, at wet share m:
// 0 Linear, 1 Equal Power, 2 Full Dry; any other law acts as Linear.
inline MixFactors mixLawFactors (int law, float m) noexcept
{
    if (! (m > 0.0f))
        return { 1.0f, 0.0f };
    if (m >= 1.0f)
        return { 0.0f, 1.0f };
    constexpr float halfPi = 1.57079632679489661923f;
    switch (law)
    {
        case 1:  return { std::cos (m * halfPi), std::sin (m * halfPi) };
        case 2:  return { std::min (1.0f, 2.0f * (1.0f - m)), std::min (1.0f, 2.0f * m) };
        default: return { 1.0f - m, m };
    }
}
} // namespace tolvar::dsp
