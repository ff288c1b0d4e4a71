#pragma once

#include <array>
#include <cstddef>

namespace tolvar::dsp
{
// The Walsh-Hadamard transform in natural (Sylvester) order, in place and unscaled: output i sums
// input j with the sign (-1)^(bits common to i and j). log2 N stages of sums and differences in
// place of N² multiply-adds.
template <size_t N>
void hadamardInPlace (std::array<float, N>& x) noexcept
{
    static_assert (N > 0 && (N & (N - 1)) == 0, "a power of two");
    for (size_t half = 1; half < N; half *= 2)
        for (size_t start = 0; start < N; start += 2 * half)
            for (size_t j = start; j < start + half; ++j)
            {
                const float a = x[j], b = x[j + half];
                x[j] = a + b;
                x[j + half] = a - b;
            }
}
} // namespace tolvar::dsp
