#include "effects/OverloadNetwork.h"

#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvar::overload
{
namespace
{
#define KERNEL_NAMESPACE portable
#define KERNEL_LANES 4
#define KERNEL_TARGET
#include "effects/OverloadStepKernel.inc"
#undef KERNEL_NAMESPACE
#undef KERNEL_LANES
#undef KERNEL_TARGET

#define KERNEL_NAMESPACE wide
#define KERNEL_LANES 8
#define KERNEL_TARGET __attribute__ ((target ("avx2")))
#include "effects/OverloadStepKernel.inc"
#undef KERNEL_NAMESPACE
#undef KERNEL_LANES
#undef KERNEL_TARGET

    typedef float Four __attribute__ ((vector_size (16)));
    typedef unsigned int FourBits __attribute__ ((vector_size (16)));

    Four four (float x) noexcept { return Four {} + x; }
    FourBits bitsOf (Four v) noexcept { return (FourBits) v; }
    Four fromBits (FourBits v) noexcept { return (Four) v; }
    Four select (FourBits mask, Four whenTrue, Four whenFalse) noexcept
    {
        return fromBits ((bitsOf (whenTrue) & mask) | (bitsOf (whenFalse) & ~mask));
    }

    // log(1 + w) for w of 2^-12 or more: the mantissa of 1 + w reduced to [sqrt(1/2), sqrt(2)), its
    // logarithm from s = f / (2 + f), and the rounding of 1 + w put back.
    Four log1pFour (Four w) noexcept
    {
        const Four u = four (1.0f) + w;
        const Four c = (w - (u - four (1.0f))) / u;
        FourBits bits = bitsOf (u) + (0x3f800000u - 0x3f3504f3u);
        const Four k = __builtin_convertvector ((bits >> 23), Four) - four (127.0f);
        bits = (bits & 0x007fffffu) + 0x3f3504f3u;
        const Four f = fromBits (bits) - four (1.0f);
        const Four s = f / (four (2.0f) + f);
        const Four z = s * s, z2 = z * z;
        const Four t1 = z2 * (four (0.40000972152f) + z2 * four (0.24279078841f));
        const Four t2 = z * (four (0.66666662693f) + z2 * four (0.28498786688f));
        const Four halfSquare = four (0.5f) * f * f;
        return s * (halfSquare + (t2 + t1)) + (k * four (9.0580006145e-06f) + c) - halfSquare + f + k * four (6.9313812256e-01f);
    }

    // asinh of four values at once: log1p(a + a^2 / (1 + sqrt(1 + a^2))) of a = |x|, log(a) + log(2)
    // above 4096, and x itself below 2^-12, where the two differ by less than a rounding; the sign
    // is x's. One vector of these costs less than one call of the library's asinhf.
    Four asinhFour (Four x) noexcept
    {
        const FourBits signBit = FourBits {} + 0x80000000u;
        const Four a = fromBits (bitsOf (x) & ~signBit);
        const FourBits large = (FourBits) (a > four (4096.0f));
        const Four moderate = a + a * a / (four (1.0f) + __builtin_ia32_sqrtps (four (1.0f) + a * a));
        const Four logarithm = log1pFour (select (large, a - four (1.0f), moderate))
                             + select (large, four (0.693147182f), four (0.0f));
        const FourBits notTiny = (FourBits) (a >= four (0x1p-12f));
        return fromBits (bitsOf (select (notTiny, logarithm, a)) | (bitsOf (x) & signBit));
    }

    // The input part of every gate row for each channel's sample: the features u0 = asinh(x) and
    // u1 = asinh(16 x) / 2 of both channels in one vector.
    void inputPart (const StyleModel& model, const float* x, int numChannels, float (*gi)[maxRows]) noexcept
    {
        const float x1 = numChannels > 1 ? x[1] : 0.0f;
        const Four u = asinhFour (Four { x[0], 16.0f * x[0], x1, 16.0f * x1 });
        for (int c = 0; c < numChannels; ++c)
        {
            const float u0 = u[2 * c], u1 = 0.5f * u[2 * c + 1];
            for (int i = 0; i < 3 * model.hidden; ++i)
                gi[c][i] = model.wih[2 * i] * u0 + model.wih[2 * i + 1] * u1 + model.bih[i];
        }
    }
} // namespace

float fastAsinh (float x) noexcept { return asinhFour (Four { x, x, x, x })[0]; }

float fastExp (float t) noexcept
{
    t = std::min (t, 87.0f);
    const float v = t < -87.0f ? -125.514465f : t * 1.44269502f;
    const int whole = dsp::clampedIndex (v, -127, 127);
    const float phi = v - static_cast<float> (whole);
    const float p = 1.0f
                  + phi * (0.693147182f
                  + phi * (0.240226507f
                  + phi * (0.0555041097f
                  + phi * (0.00961812865f
                  + phi * (0.00133335579f
                  + phi * 0.000154035297f)))));
    std::int32_t bits;
    std::memcpy (&bits, &p, sizeof bits);
    bits += whole * (1 << 23);
    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

bool kernelAvailable (Kernel kernel) noexcept
{
    if (kernel == Kernel::portable)
        return true;
    static const bool wideAvailable = __builtin_cpu_supports ("avx2");
    return wideAvailable;
}

Kernel bestKernel() noexcept { return kernelAvailable (Kernel::wide) ? Kernel::wide : Kernel::portable; }

void Network::setRatio (float newRatio) noexcept
{
    ratio = std::clamp (newRatio, 1.0f, 7.0f);
    wholeSteps = dsp::clampedIndex (ratio, 1, 7);
    fraction = ratio - static_cast<float> (wholeSteps);
}

void Network::restart (const StyleModel& model) noexcept
{
    for (auto& state : channels)
    {
        for (auto& entry : state.history)
        {
            std::fill (std::begin (entry), std::end (entry), 0.0f);
            std::copy (model.rest, model.rest + model.hidden, entry);
        }
        state.newest = 0;
        state.delayed = 0.0f;
    }
}

const float* Network::previousState (int c, float* blend) const noexcept
{
    const auto& state = channels[static_cast<size_t> (c)];
    if (ratio <= 1.0f)
        return state.history[state.newest];

    // Reaching back `ratio` host samples keeps the recurrence on a 48 kHz time base.
    const float* a = state.history[(state.newest - wholeSteps + 1) & (historyLength - 1)];
    const float* b = state.history[(state.newest - wholeSteps) & (historyLength - 1)];
    for (int m = 0; m < maxHidden; ++m)
        blend[m] = a[m] + fraction * (b[m] - a[m]);
    return blend;
}

void Network::step (const StyleModel& model, const float* in, float* out, int numChannels) noexcept
{
    numChannels = std::min (numChannels, maxChannels);
    if (numChannels < 1)
        return;

    alignas (32) float gi[maxChannels][maxRows];
    alignas (32) float blend[maxChannels][maxHidden];
    const float* previous[maxChannels] {};
    float* next[maxChannels] {};
    for (int c = 0; c < numChannels; ++c)
    {
        auto& state = channels[static_cast<size_t> (c)];
        previous[c] = previousState (c, blend[c]);
        next[c] = state.history[(state.newest + 1) & (historyLength - 1)];
    }

    float y[maxChannels] {};
    inputPart (model, in, numChannels, gi);
    const bool two = numChannels == 2;
    if (kernel == Kernel::wide)
        two ? wide::stepAnySize<2> (model, gi, previous, next, y) : wide::stepAnySize<1> (model, gi, previous, next, y);
    else
        two ? portable::stepAnySize<2> (model, gi, previous, next, y) : portable::stepAnySize<1> (model, gi, previous, next, y);

    for (int c = 0; c < numChannels; ++c)
    {
        auto& state = channels[static_cast<size_t> (c)];
        state.newest = (state.newest + 1) & (historyLength - 1);
        out[c] = y[c];
    }
}
} // namespace tolvar::overload
