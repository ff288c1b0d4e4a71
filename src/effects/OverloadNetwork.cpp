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

    // The input part of every gate row for each channel's sample.
    void inputPart (const StyleModel& model, const float* x, int numChannels, float (*gi)[maxRows]) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const float u0 = std::asinh (x[c]), u1 = 0.5f * std::asinh (16.0f * x[c]);
            for (int i = 0; i < 3 * model.hidden; ++i)
                gi[c][i] = model.wih[2 * i] * u0 + model.wih[2 * i + 1] * u1 + model.bih[i];
        }
    }
} // namespace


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
