#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tolvar
{
// The four values one effect slot shows in its animated icon: the slot's effect writes them on the
// audio thread, the editor reads them on the message thread. Each value stands alone, so relaxed
// atomics suffice (plain moves on x86).
class SlotReadouts
{
public:
    static constexpr int size = 4;

    float get (int index) const noexcept { return values[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    void set (int index, float value) noexcept { values[static_cast<size_t> (index)].store (value, std::memory_order_relaxed); }

    std::array<float, size> snapshot() const noexcept
    {
        std::array<float, size> copy {};
        for (int i = 0; i < size; ++i)
            copy[static_cast<size_t> (i)] = get (i);
        return copy;
    }

    // Advances a counter that tells the icon a new block or frame arrived: 0, 1, ... period - 1, 0.
    // A value that is no count (left by the slot's previous effect) starts it again at 0.
    void count (int index, float period) noexcept
    {
        const float next = get (index) + 1.0f;
        set (index, next >= 1.0f && next < period ? next : 0.0f);
    }

private:
    std::array<std::atomic<float>, size> values {};
};
} // namespace tolvar
