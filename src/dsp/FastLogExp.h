#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tolvar::dsp
{
// Base-2 logarithm and power in single precision, branch-free and without library calls, so that
// a loop over an array of values vectorises (std::log and std::exp keep a loop scalar unless the
// build relaxes floating-point rules, which this project never does). Relative error of the power
// about 1e-6 over the range audio levels take.

// log2 x for a positive normal x.
inline float fastLog2 (float x) noexcept
{
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    // x = m * 2^e with m in [sqrt 1/2, sqrt 2), so the series below converges fast on both sides.
    const std::int32_t e = (bits - sqrtHalfBits) >> 23;
    const std::int32_t mantissaBits = bits - e * (1 << 23);
    float m;
    std::memcpy (&m, &mantissaBits, sizeof m);

    // ln m = 2 atanh z with z = (m - 1) / (m + 1), |z| < 0.172: the series to z^7 leaves less
    // than 3e-8 out.
    const float z = (m - 1.0f) / (m + 1.0f);
    const float z2 = z * z;
    const float series = 1.0f + z2 * (1.0f / 3.0f + z2 * (1.0f / 5.0f + z2 * (1.0f / 7.0f)));
    constexpr float twoOverLn2 = 2.8853900817779268f;
    return static_cast<float> (e) + twoOverLn2 * z * series;
}

// 2^y; the power of two is held within 2^-126 .. 2^126, so the result stays a normal float.
inline float fastExp2 (float y) noexcept
{
    // Adding 1.5 * 2^23 rounds y to the nearest integer k and leaves k in the low mantissa bits;
    // the fraction then lies in [-0.5, 0.5]. Beyond |y| = 2^22 only the clamp of k below counts.
    // (The clamp is on the integer: a clamp of y lets the compiler split the loop around it.)
    constexpr float roundingShift = 12582912.0f;
    const float shifted = y + roundingShift;
    std::int32_t shiftedBits, shiftBits;
    std::memcpy (&shiftedBits, &shifted, sizeof shiftedBits);
    std::memcpy (&shiftBits, &roundingShift, sizeof shiftBits);
    const std::int32_t k = std::max (-126, std::min (shiftedBits - shiftBits, 126));
    const float f = y - (shifted - roundingShift);

    // e^(f ln 2) by its Taylor series to the sixth power, which leaves about 1.2e-7 out.
    constexpr float c1 = 0.69314718f, c2 = 0.24022651f, c3 = 0.05550411f, c4 = 0.00961813f,
                    c5 = 0.00133336f, c6 = 1.5403530e-4f;
    const float p = 1.0f + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * c6)))));

    const std::int32_t scaleBits = (k + 127) * (1 << 23);
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return p * scale;
}

// x^exponent for a positive normal x.
inline float fastPow (float x, float exponent) noexcept { return fastExp2 (exponent * fastLog2 (x)); }
// tanh x within 2e-7 of the exact value: (1 - e^-2|x|) / (1 + e^-2|x|) with the sign put back, and
// its series below 0.01, where the quotient would lose the small value's own digits.
inline float fastTanh (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const std::int32_t sign = bits & static_cast<std::int32_t> (0x80000000u);
    // |x|, held below 20 (where tanh is 1 in single precision) so that infinity gives 1: on the bits,
    // where non-negative floats order as integers, by a masked difference instead of a branch.
    constexpr std::int32_t twentyBits = 0x41a00000;
    const std::int32_t over = (bits & 0x7fffffff) - twentyBits;
    const std::int32_t magnitudeBits = twentyBits + (over & (over >> 31));
    float a;
    std::memcpy (&a, &magnitudeBits, sizeof a);
    const float e = fastExp2 (-2.88539008177792681f * a);   // e^(-2a)
    const float far = (1.0f - e) / (1.0f + e);
    const float a2 = a * a;
    const float near = a + a * a2 * (-1.0f / 3.0f + a2 * (2.0f / 15.0f));
    // Chosen and signed with bit masks, so that the loop calling it stays vectorised.
    const std::int32_t useNear = -static_cast<std::int32_t> (a < 0.01f);
    std::int32_t farBits, nearBits;
    std::memcpy (&farBits, &far, sizeof farBits);
    std::memcpy (&nearBits, &near, sizeof nearBits);
    const std::int32_t resultBits = ((nearBits & useNear) | (farBits & ~useNear)) | sign;
    float result;
    std::memcpy (&result, &resultBits, sizeof result);
    return result;
}
} // namespace tolvar::dsp
