#pragma once

#include <cstdint>

namespace tolvar::dsp
{
// A 32-bit xorshift generator: cheap, allocation-free and repeatable from its seed, for noise and
// random events on the audio thread.
struct XorShift
{
    std::uint32_t state = 1;

    std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // The next state read as a signed number, scaled into [-1, 1).
    float bipolar() noexcept { return static_cast<float> (static_cast<std::int32_t> (next())) * 4.656612873e-10f; }

    // bipolar() mapped into [0, 1).
    float unipolar() noexcept { return 0.5f * bipolar() + 0.5f; }

    // The top 24 bits of the next state as a fraction in [0, 1).
    float fraction() noexcept { return static_cast<float> (next() >> 8) * 5.9604645e-8f; }
};
} // namespace tolvar::dsp
