#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

// Computed values turned into indices and counts. A plain cast is undefined for NaN, the
// infinities and anything beyond int's range (on x86 it gives INT_MIN), and std::clamp passes NaN
// through, so one bad input sample or parameter would index far outside a table.
namespace tolvar::dsp
{
// The integer at or below the value, held within lo..hi: NaN gives lo, the infinities and values
// beyond the ends the nearer end. The bounds' type (int, or int64_t for counters) is the result's.
template <typename Float, typename Int>
constexpr Int clampedIndex (Float value, Int lo, Int hi) noexcept
{
    static_assert (std::is_floating_point_v<Float> && std::is_integral_v<Int>);
    if (! (value > static_cast<Float> (lo)))
        return lo;
    if (! (value < static_cast<Float> (hi)))
        return hi;
    const auto truncated = static_cast<Int> (value);
    return static_cast<Float> (truncated) > value ? truncated - 1 : truncated;
}

// The nearest integer (ties to even, as lrint and JUCE's roundToInt), held within lo..hi; NaN gives lo.
template <typename Float, typename Int>
inline Int roundedIndex (Float value, Int lo, Int hi) noexcept
{
    return clampedIndex (std::nearbyint (value), lo, hi);
}
// A running count computed from a position (beats over a division, samples over a slice): its
// floor as a 64-bit integer, NaN as 0, held within 2^53 either way, where doubles still count whole.
inline std::int64_t floorCount (double value) noexcept
{
    constexpr std::int64_t limit = std::int64_t { 1 } << 53;
    return value == value ? clampedIndex (value, -limit, limit) : 0;
}
} // namespace tolvar::dsp
