#pragma once

#include <algorithm>
#include <vector>

namespace tolvar::dsp
{
// The smallest of the last `window` values pushed, in constant time per value on average: a queue of
// the values that can still become the minimum, in rising order. Rescanning the window on every
// sample would cost a look-ahead limiter more than all its other work. Sized in setWindow (which
// allocates); push and clear are real-time safe.
class SlidingMinimum
{
public:
    void setWindow (int samples)
    {
        window = static_cast<unsigned> (std::max (samples, 1));
        entries.assign (window, {});
        clear();
    }

    void clear() noexcept
    {
        head = 0;
        count = 0;
        now = 0;
    }

    // Takes a value and returns the smallest of the last `window` values, this one included.
    float push (float x) noexcept
    {
        // Unsigned ages stay right when the sample counter wraps.
        if (count > 0 && now - entries[head].time >= window)
        {
            head = head + 1 == window ? 0 : head + 1;
            --count;
        }
        while (count > 0 && entries[wrap (head + count - 1)].value >= x)
            --count;
        entries[wrap (head + count)] = { x, now };
        ++count;
        ++now;
        return entries[head].value;
    }

private:
    struct Entry
    {
        float value = 0.0f;
        unsigned time = 0;
    };

    unsigned wrap (unsigned i) const noexcept { return i >= window ? i - window : i; }

    std::vector<Entry> entries { Entry {} };
    unsigned window = 1, head = 0, count = 0, now = 0;
};
} // namespace tolvar::dsp
