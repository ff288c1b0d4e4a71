#pragma once

#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <array>

namespace tolvar::dsp
{
// A smooth function on [0, 1] held at Size + 1 evenly spaced points with its slopes there and read
// by cubic Hermite interpolation: a few multiply-adds where the function itself would take library
// calls. Built once (its constructor evaluates the function and its derivative at every point).
template <int Size>
class HermiteTable
{
public:
    template <typename Function, typename Derivative>
    HermiteTable (Function&& function, Derivative&& derivative)
    {
        for (int i = 0; i <= Size; ++i)
        {
            const double x = static_cast<double> (i) / Size;
            values[static_cast<size_t> (i)] = static_cast<float> (function (x));
            // Slopes per step of the table, as the interpolation uses them.
            slopes[static_cast<size_t> (i)] = static_cast<float> (derivative (x) / Size);
        }
    }

    // x is held within [0, 1]; NaN reads the first point.
    float at (float x) const noexcept
    {
        const float position = (x >= 0.0f ? std::min (x, 1.0f) : 0.0f) * static_cast<float> (Size);
        const int i = dsp::clampedIndex (position, 0, Size - 1);
        const float t = position - static_cast<float> (i);
        const float a = values[static_cast<size_t> (i)], b = values[static_cast<size_t> (i + 1)];
        const float da = slopes[static_cast<size_t> (i)], db = slopes[static_cast<size_t> (i + 1)];
        return a + t * (da + t * (3.0f * (b - a) - 2.0f * da - db + t * (2.0f * (a - b) + da + db)));
    }

private:
    std::array<float, Size + 1> values {}, slopes {};
};
} // namespace tolvar::dsp
