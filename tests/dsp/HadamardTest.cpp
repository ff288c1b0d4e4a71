/*
 * Checks the in-place transform of eight values against the unscaled matrix product, where entry
 * (i, j) is +1 if i & j has an even number of set bits, otherwise -1.
 */
#include "dsp/Hadamard.h"

#include <gtest/gtest.h>

#include <bitset>

namespace tolvar::dsp
{
namespace
{
TEST (Hadamard, MatchesTheNaturalOrderMatrix)
{
    const std::array<float, 8> input { 0.5f, -1.0f, 2.0f, 0.25f, -3.0f, 1.5f, 0.75f, -0.125f };
    auto fast = input;
    hadamardInPlace (fast);
    for (size_t i = 0; i < 8; ++i)
    {
        float sum = 0.0f;
        for (size_t j = 0; j < 8; ++j)
            sum += (std::bitset<3> (i & j).count() % 2 == 0 ? 1.0f : -1.0f) * input[j];
        EXPECT_FLOAT_EQ (fast[i], sum) << i;
    }
}
} // namespace
} // namespace tolvar::dsp
