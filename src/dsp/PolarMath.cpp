#include "dsp/PolarMath.h"

namespace tolvar::dsp::polar
{
// The spectra are read as interleaved floats so the loops vectorise over bins. This file is compiled
// without errno for square roots and without trapping floating-point operations (neither changes a
// result here), or the compiler keeps the selects and the square root as branches.
void toPolar (const std::complex<float>* spectrum, float* magnitude, float* phase, int count) noexcept
{
    const float* xy = reinterpret_cast<const float*> (spectrum);
    for (int k = 0; k < count; ++k)
    {
        const float x = xy[2 * k], y = xy[2 * k + 1];
        magnitude[k] = hypotOf (x, y);
        phase[k] = atan2Of (y, x);
    }
}

void magnitudes (const std::complex<float>* spectrum, float* magnitude, int count) noexcept
{
    const float* xy = reinterpret_cast<const float*> (spectrum);
    for (int k = 0; k < count; ++k)
        magnitude[k] = hypotOf (xy[2 * k], xy[2 * k + 1]);
}

void phases (const std::complex<float>* spectrum, float* phase, int count) noexcept
{
    const float* xy = reinterpret_cast<const float*> (spectrum);
    for (int k = 0; k < count; ++k)
        phase[k] = atan2Of (xy[2 * k + 1], xy[2 * k]);
}

void fromPolar (const float* magnitude, const float* phase, std::complex<float>* spectrum, int count) noexcept
{
    float* xy = reinterpret_cast<float*> (spectrum);
    for (int k = 0; k < count; ++k)
    {
        float s, c;
        sinCosOf (phase[k], s, c);
        xy[2 * k] = magnitude[k] * c;
        xy[2 * k + 1] = magnitude[k] * s;
    }
}
void wrapAll (float* phase, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        phase[k] = wrap (phase[k]);
}
} // namespace tolvar::dsp::polar
