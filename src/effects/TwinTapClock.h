#pragma once

#include <cstddef>
#include <vector>

namespace tolvar
{
// The clock of one twin tap head. Every line sample is stamped with the clock's running offset when
// it is written; a sample k ticks back is age(k) = k + now - stamp old, so a clock that gained offset
// since then has aged its samples faster than their tick count.
//
// The offset is a float and is brought back to 0 before it loses precision. Shifting every stamp in
// that one tick would cost a pass over the whole memory (2^21 stamps at 192 kHz), so the shift is
// worked off a few stamps per tick: until it is done, samples older than the converted ones still
// count against the previous base.
class TwinTapClock
{
public:
    // Sizes the stamps (a power of two, indexed like the line they stamp).
    void setLength (int powerOfTwo);
    void clear() noexcept;

    // Moves the offset on by one tick's amount.
    void advance (float amount) noexcept { now += amount; }
    float offset() const noexcept { return now; }

    // The age of the sample k ticks behind the write index w (k = 1 is the newest).
    float age (int k, int w) const noexcept
    {
        const float stamp = stamps[static_cast<size_t> ((w - k) & mask)];
        return static_cast<float> (k) + now - (k > converted ? stamp - shift : stamp);
    }

    // The fractional tap whose age equals the target, searched from the last tap found and kept
    // within 1 .. maximumLength - 1.
    float delayFor (float target, int w, int maximumLength) noexcept;
    void setLastTap (int tap) noexcept { last = tap; }

    // Stamps the slot w about to be written with the current offset; renormalises when it has grown
    // past the limit.
    void stamp (int w) noexcept;

    static constexpr float renormaliseAbove = 100000.0f;
    // Enough that a shift is worked off (2^21 / 64 ticks) long before the offset, growing at most
    // 2 × 0.487 per tick, can pass the limit again.
    static constexpr int stampsShiftedPerTick = 64;

private:
    void shiftStamps (int count, int w) noexcept;

    std::vector<float> stamps { 0.0f };
    int mask = 0;
    float now = 0.0f;
    int last = 1;
    // The newest `converted` samples count against the current base; older ones against the base
    // before the last renormalisation, which lay `shift` higher.
    float shift = 0.0f;
    int converted = 1;
};
} // namespace tolvar
