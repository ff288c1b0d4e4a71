#include "effects/TwinTapClock.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
void TwinTapClock::setLength (int powerOfTwo)
{
    stamps.assign (static_cast<size_t> (powerOfTwo), 0.0f);
    mask = powerOfTwo - 1;
    clear();
}

void TwinTapClock::clear() noexcept
{
    std::fill (stamps.begin(), stamps.end(), 0.0f);
    now = 0.0f;
    last = 1;
    shift = 0.0f;
    converted = mask + 1;
}

float TwinTapClock::delayFor (float target, int w, int maximumLength) noexcept
{
    const int longest = maximumLength - 1;
    int k = last <= 0 ? 1 : std::min (last, longest);
    while (k >= 2 && age (k, w) > target)
        --k;
    while (k < longest && age (k + 1, w) <= target)
        ++k;
    last = k;
    const float a0 = age (k, w) - target, a1 = age (k + 1, w) - target;
    if (a1 > a0)
        return static_cast<float> (k) + std::clamp (-a0 / (a1 - a0), 0.0f, 1.0f);
    return static_cast<float> (k);
}

// Converts the next `count` samples past the converted ones, counted from the write index w.
void TwinTapClock::shiftStamps (int count, int w) noexcept
{
    const int length = mask + 1;
    const int end = std::min (converted + count, length);
    for (int k = converted + 1; k <= end; ++k)
        stamps[static_cast<size_t> ((w - k) & mask)] -= shift;
    converted = end;
}

void TwinTapClock::stamp (int w) noexcept
{
    stamps[static_cast<size_t> (w)] = now;
    const int next = (w + 1) & mask;
    const int length = mask + 1;
    if (converted < length)
    {
        ++converted;   // the sample just stamped counts against the current base
        shiftStamps (stampsShiftedPerTick, next);
    }
    if (std::abs (now) > renormaliseAbove)
    {
        shiftStamps (length, next);   // a shift still running ends at once; the limits keep this from happening
        shift = now;
        now = 0.0f;
        converted = 0;
    }
}
} // namespace tolvar
