#pragma once

#include <cmath>

namespace tolvar::ui
{
// The tail of a feedback loop of this length and gain: one loop more than it takes to fall 60 dB.
inline float loopTailSeconds (double loopSeconds, double gain) noexcept
{
    if (loopSeconds <= 0.0)
        return 0.0f;
    if (gain < 0.001)
        return (float) loopSeconds;
    if (gain >= 0.9999)
        return 1000000.0f;
    return (float) (loopSeconds * (1.0 + std::log (0.001) / std::log (gain)));
}
} // namespace tolvar::ui
