#pragma once

namespace tolvar::dsp
{
// Lagrange interpolation through equally spaced samples. The four-point form reads between y1 and
// y2 (at d = 0 and 1; y0 and y3 are the outer nodes at -1 and 2); the eight-point form reads
// through nodes 0 to 7 at t, normally between nodes 3 and 4.
inline float lagrange4 (float y0, float y1, float y2, float y3, float d) noexcept
{
    const float dp = d + 1.0f, dm = d - 1.0f, dm2 = d - 2.0f;
    return y1 * dp * dm * dm2 * 0.5f - y0 * d * dm * dm2 * (1.0f / 6.0f) - y2 * d * dp * dm2 * 0.5f
         + y3 * d * dp * dm * (1.0f / 6.0f);
}

inline float lagrange8 (const float (&y)[8], float t) noexcept
{
    // Basis j: the product of (t - m) over m != j, over the product of (j - m).
    constexpr float inverseDenominators[8] = { -1.0f / 5040.0f, 1.0f / 720.0f, -1.0f / 240.0f, 1.0f / 144.0f,
                                               -1.0f / 144.0f, 1.0f / 240.0f, -1.0f / 720.0f, 1.0f / 5040.0f };
    float before[8], after[8];
    before[0] = 1.0f;
    for (int m = 1; m < 8; ++m)
        before[m] = before[m - 1] * (t - static_cast<float> (m - 1));
    after[7] = 1.0f;
    for (int m = 6; m >= 0; --m)
        after[m] = after[m + 1] * (t - static_cast<float> (m + 1));
    float sum = 0.0f;
    for (int j = 0; j < 8; ++j)
        sum += y[j] * before[j] * after[j] * inverseDenominators[j];
    return sum;
}
} // namespace tolvar::dsp
