#pragma once

#include "dsp/CatmullRom.h"
#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvar::dsp
{
// A circular store of the recent past, written one sample at a time. Reads count back from the slot
// about to be written: `behind (1)` is the newest sample, `behind (length())` the oldest. Sized in
// setLength (which allocates); everything else is real-time safe.
class DelayRing
{
public:
    void setLength (int samples)
    {
        store.assign (static_cast<size_t> (std::max (samples, 1)), 0.0f);
        writeIndex = 0;
    }

    int length() const noexcept { return static_cast<int> (store.size()); }
    // The slot about to be written.
    int writePosition() const noexcept { return writeIndex; }

    void clear() noexcept
    {
        std::fill (store.begin(), store.end(), 0.0f);
        writeIndex = 0;
    }

    void write (float x) noexcept
    {
        put (x);
        advance();
    }

    // A write in two steps, for a caller that reads around the slot between them: fills the slot
    // about to be written, then moves on.
    void put (float x) noexcept { store[static_cast<size_t> (writeIndex)] = x; }
    void advance() noexcept { writeIndex = writeIndex + 1 == length() ? 0 : writeIndex + 1; }

    // The sample written d writes ago, d in 1 .. length(); d = 0 is the slot about to be written,
    // which holds what `put` just stored.
    float behind (int d) const noexcept
    {
        const int i = writeIndex - d;
        return store[static_cast<size_t> (i < 0 ? i + length() : i)];
    }

    // The largest magnitude held.
    float peak() const noexcept
    {
        float m = 0.0f;
        for (const float x : store)
            m = std::max (m, std::abs (x));
        return m;
    }

    // A four-point read d writes ago, d in 2 .. length() - 3.
    float interpolatedBehind (float d) const noexcept { return readBehind (store.data(), length(), writeIndex, d); }

    // A straight-line read d behind the slot about to be written (d in 0 .. length()), between the
    // sample there and the next one, the next of the last being the first.
    float linearBehind (float d) const noexcept
    {
        float position = static_cast<float> (writeIndex) - d;
        if (position < 0.0f)
            position += static_cast<float> (length());
        const int i = dsp::clampedIndex (position, 0, length() - 1);
        const int next = i + 1 == length() ? 0 : i + 1;
        const float a = store[static_cast<size_t> (i)];
        return a + (position - static_cast<float> (i)) * (store[static_cast<size_t> (next)] - a);
    }

    // A straight-line read `whole` writes back (0 .. length() - 1) and `fraction` of the way on towards
    // the sample before it, the newer one weighted first.
    float linearTowardsOlder (int whole, float fraction) const noexcept
    {
        const float a = behind (whole);
        return a + fraction * (behind (whole + 1) - a);
    }

    // A four-point read at an absolute position in -length() .. 2 length(), wrapping around either end.
    float interpolatedAt (double position) const noexcept { return readAround (store.data(), length(), position); }

    // A straight-line read at an absolute position in 0 .. length(), between the sample there and
    // the next one, the next of the last being the first.
    float linearAt (double position) const noexcept
    {
        const int i = dsp::clampedIndex (position, 0, length() - 1);
        const int next = i + 1 == length() ? 0 : i + 1;
        const auto t = static_cast<float> (position - i);
        const float a = store[static_cast<size_t> (i)];
        return a + (store[static_cast<size_t> (next)] - a) * t;
    }

    // A delay before the newest write as whole samples back to the read's base sample and the
    // fraction on from it towards the newest.
    struct Split
    {
        int whole;
        float fraction;
    };

    static Split split (double delay) noexcept
    {
        const double base = std::ceil (delay);
        return { dsp::clampedIndex (base, 0, std::numeric_limits<int>::max() / 2), static_cast<float> (base - delay) };
    }

    // A four-point read delay samples before the newest write, delay in 0 .. length() - 3.
    // Neighbours that would lie after the newest sample repeat it, so a delay below 2 still reads
    // only what was written.
    float interpolatedBeforeNewest (Split delay) const noexcept
    {
        return fourBeforeNewest (delay.whole, [t = delay.fraction] (float p0, float p1, float p2, float p3) noexcept {
            return catmullRom (p0, p1, p2, p3, t);
        });
    }

    // The same read with the neighbours' weights given (catmullRomWeights, perhaps scaled).
    float weightedBeforeNewest (int whole, const std::array<float, 4>& w) const noexcept
    {
        return fourBeforeNewest (whole, [&w] (float p0, float p1, float p2, float p3) noexcept {
            return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3;
        });
    }

    float interpolatedBeforeNewest (double delay) const noexcept { return interpolatedBeforeNewest (split (delay)); }

    // A straight-line read delay samples before the newest write, delay held within
    // 0 .. length() - 2 so it never reaches round to the newest again.
    float linearBeforeNewest (double delay) const noexcept
    {
        return linearBehind (static_cast<float> (std::clamp (delay, 0.0, static_cast<double> (length() - 2))) + 1.0f);
    }

private:
    // The four samples around a read whole samples before the newest, oldest first.
    template <typename Combine>
    float fourBeforeNewest (int whole, Combine&& combine) const noexcept
    {
        const int newest = writeIndex == 0 ? length() - 1 : writeIndex - 1;
        const int first = newest - whole - 1;
        if (first >= 0 && whole >= 2)
        {
            const float* p = store.data() + first;
            return combine (p[0], p[1], p[2], p[3]);
        }
        // Held within the ring, whatever delay a bad value asked for.
        auto at = [this] (int back) noexcept { return behind (1 + std::min (std::max (back, 0), length() - 2)); };
        return combine (at (whole + 1), at (whole), at (whole - 1), at (whole - 2));
    }

    std::vector<float> store { 0.0f };
    int writeIndex = 0;
};
} // namespace tolvar::dsp
