#pragma once

#include <cmath>

namespace tolvar
{
// The ring-out of a sound that loses a factor g per pass of `base` seconds: the time to fall by
// 60 dB plus one pass. A loop that barely loses anything (or a frozen one) reports 1,000,000 s,
// which keeps its slot awake.
inline double loopTailSeconds (double base, double g) noexcept
{
    g = std::abs (g);
    if (! (base > 0.0))
        return 0.0;
    if (g < 0.001)
        return base;
    if (! (g < 0.9999))
        return 1.0e6;
    return base * (std::log (0.001) / std::log (g) + 1.0);
}

constexpr double frozenTailSeconds = 1.0e6;
} // namespace tolvar
