#pragma once

#include "dsp/CatmullRom.h"

#include <algorithm>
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

    void clear() noexcept
    {
        std::fill (store.begin(), store.end(), 0.0f);
        writeIndex = 0;
    }

    void write (float x) noexcept
    {
        store[static_cast<size_t> (writeIndex)] = x;
        writeIndex = writeIndex + 1 == length() ? 0 : writeIndex + 1;
    }

    // The sample written d writes ago, d in 1 .. length().
    float behind (int d) const noexcept
    {
        const int i = writeIndex - d;
        return store[static_cast<size_t> (i < 0 ? i + length() : i)];
    }

    // A four-point read d writes ago, d in 2 .. length() - 3.
    float interpolatedBehind (float d) const noexcept { return readBehind (store.data(), length(), writeIndex, d); }

private:
    std::vector<float> store { 0.0f };
    int writeIndex = 0;
};
} // namespace tolvar::dsp
