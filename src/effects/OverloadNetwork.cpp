/*
 * Steps a recurrent network over one or two channels of audio through a step kernel built twice
 * from one include: four lanes for the baseline, eight for AVX2. setRatio fixes how far back the
 * recurrence reads, settle or restart fills the history with the model's rest state, and step is
 * process with a length of one. Both kernels work on the same channel state, so the choice between
 * them can change from call to call without a restart.
 */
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
    // How far back a step reaches: the newest state (wholeSteps 0), or a blend of two older ones.
    struct Reach
    {
        int wholeSteps;
        float fraction;
    };

#define KERNEL_NAMESPACE portable
#define KERNEL_LANES 4
#define KERNEL_TARGET
#include "effects/OverloadStepKernel.inc"
#undef KERNEL_NAMESPACE
#undef KERNEL_LANES
#undef KERNEL_TARGET

#define KERNEL_NAMESPACE wide
#define KERNEL_LANES 8
// The attribute lets the functions of this inclusion alone use AVX2 instructions. process goes by
// the kernel value without asking the processor, so wide may be chosen only where kernelAvailable
// returns true.
#define KERNEL_TARGET __attribute__ ((target ("avx2")))
#include "effects/OverloadStepKernel.inc"
#undef KERNEL_NAMESPACE
#undef KERNEL_LANES
#undef KERNEL_TARGET
} // namespace

float fastAsinh (float x) noexcept { return portable::asinh (portable::splat (x))[0]; }

float fastExp (float t) noexcept
{
    t = std::min (t, 87.0f);
    // Both ends are held where 2 to the power v is still a normal float: t = 87 gives v of about
    // 125.5, below the largest exponent of 127.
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
    // Adding to the exponent bits multiplies p by 2 to the power whole: with whole = 3, 1.5
    // becomes 12.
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
    // A 96 kHz host gives 2, so two whole steps and fraction 0. Rates below 48 kHz are held at 1,
    // which process turns into a reach of 0.
    ratio = std::clamp (newRatio, 1.0f, 7.0f);
    wholeSteps = dsp::clampedIndex (ratio, 1, 7);
    fraction = ratio - static_cast<float> (wholeSteps);
}

void Network::restart (const StyleModel& model) noexcept
{
    for (int c = 0; c < maxChannels; ++c)
        settle (model, c);
}

void Network::settle (const StyleModel& model, int c) noexcept
{
    auto& state = channel (c);
    for (auto& entry : state.history)
    {
        // Zeroed to the full width first, so a model with fewer units leaves nothing of a larger
        // one behind.
        std::fill (std::begin (entry), std::end (entry), 0.0f);
        std::copy (model.rest, model.rest + model.hidden, entry);
    }
    state.newest = 0;
    state.delayed = 0.0f;
}

void Network::step (const StyleModel& model, const float* in, float* out, int numChannels) noexcept
{
    const float* ins[maxChannels] { in, in + 1 };
    float* outs[maxChannels] { out, out + 1 };
    process (model, ins, outs, numChannels, 1);
}

void Network::process (const StyleModel& model, const float* const* in, float* const* out, int numChannels, int numSamples) noexcept
{
    numChannels = std::min (numChannels, maxChannels);
    if (numChannels < 1)
        return;

    const Reach reach { ratio <= 1.0f ? 0 : wholeSteps, fraction };
    for (int first = 0; first < numSamples; first += 8)
    {
        // The kernels get at most 8 steps a call: 20 samples run as 8, 8 and 4.
        const int n = std::min (8, numSamples - first);
        const float* ins[maxChannels] { in[0] + first, numChannels > 1 ? in[1] + first : nullptr };
        float* outs[maxChannels] { out[0] + first, numChannels > 1 ? out[1] + first : nullptr };
        if (kernel == Kernel::wide)
            numChannels == 2 ? wide::stepsAnySize<2> (model, channels.data(), reach, ins, outs, n)
                             : wide::stepsAnySize<1> (model, channels.data(), reach, ins, outs, n);
        else
            numChannels == 2 ? portable::stepsAnySize<2> (model, channels.data(), reach, ins, outs, n)
                             : portable::stepsAnySize<1> (model, channels.data(), reach, ins, outs, n);
    }
}
} // namespace tolvar::overload
