/*
 * Computes one cycle of a shaped and filtered sine and cross-fades between such waves.
 * computeWave() bends a table sine, takes the result apart into harmonics and adds them up again
 * with the low-pass's gain and phase. The constructor computes a first target from the bound knobs
 * and the curve choice; later advance() repeats that only when begin() reports something to do,
 * and paint() draws the shown wave.
 */
#include "ui/icons/SatIcon.h"

#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Sines then cosines of one cycle in 256 steps, in single precision as the wave is analysed.
    const std::array<float, 512>& table()
    {
        // Built on the first call and shared by all icons from then on.
        static const auto values = [] {
            std::array<float, 512> t {};
            for (int n = 0; n < 256; ++n)
            {
                const float angle = static_cast<float> (n) * 6.2831855f * 0.00390625f;
                t[static_cast<size_t> (n)] = std::sin (angle);
                t[static_cast<size_t> (n + 256)] = std::cos (angle);
            }
            return t;
        }();
        return values;
    }

    // Without a parameter the first curve is used.
    int curveOf (dyn::Value type) noexcept { return type != nullptr ? dsp::choiceIndex (type->load (std::memory_order_relaxed), 3) : 0; }

    const bool tolvar_icon_registered_Sat = registerIconClass<SatIcon> (pid::Sat);
} // namespace

SatIcon::SatIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Sat);
    knobs.bind (tree, engine, prefix, "drive", "tone");
    typeValue = dyn::rawOf (tree, prefix + "type");
    wave.choice = curveOf (typeValue);
    computeTarget();
    wave.rest();
}

float SatIcon::cutoffOf (float tone) noexcept
{
    // Equal knob steps are equal frequency ratios: tone 0 lands at about 4.2 kHz.
    return tone < -1.0f ? 1000.0f : std::pow (10.0f, 3.0f + 1.255f * (std::min (tone, 1.0f) + 1.0f) * 0.5f);
}

void SatIcon::computeTarget() noexcept
{
    computeWave (wave.toWave, wave.choice, knobs.drawn (0), cutoffOf (knobs.drawn (1)));
}

bool SatIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool moved = knobs.step (c.value, c.mod, { 0.02f, 0.001f }, { 0.02f, 0.001f });
    // Has to precede computeTarget(), which reads the choice that is handed over here.
    if (! wave.begin (curveOf (typeValue), moved, dtSeconds, morphMs))
        return false;
    computeTarget();
    wave.finish();
    return true;
}

void SatIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    shaper::paintWave (g, area, accent, wave.shownWave);
}

void SatIcon::computeWave (shaper::Wave& out, int curve, float driveDb, float cutoffHz) noexcept
{
    const auto& t = table();
    // Drive is held to -12..24 dB; the constant is the gain at -12 dB.
    const float gain = driveDb < -12.0f ? 0.25118864f : std::pow (10.0f, std::min (driveDb, 24.0f) / 20.0f);
    std::array<float, 256> shaped {};
    // The small floor keeps the division by the peak below from dividing by zero.
    float peak = 1e-6f;
    for (size_t n = 0; n < 256; ++n)
    {
        const float x = t[n] * gain;
        // The factor 2/pi brings the arctangent's limits to -1 and 1, so an input of 1 gives 0.5.
        shaped[n] = curve == 2 ? std::clamp (x, -1.0f, 1.0f) : curve == 1 ? std::atan (x) * 0.63661975f : std::tanh (x);
        peak = std::max (peak, std::abs (shaped[n]));
    }

    out.fill (0.0f);
    constexpr float root2 = 1.41421356f;
    const float r1 = 200.0f / cutoffHz;
    // The filter's phase shift at the 200 Hz fundamental, needed for the realignment below.
    const float phi1 = std::atan2 (-root2 * r1, 1.0f - r1 * r1);
    // All three curves are odd-symmetric, so a sine through them has only odd harmonics, and their
    // sine parts suffice.
    for (int k = 1; k < 100; k += 2)
    {
        float sum = 0.0f;
        for (size_t n = 0; n < 256; ++n)
            sum += shaped[n] * t[(n * static_cast<size_t> (k)) % 256];
        const float b = 2.0f / (256.0f * peak) * sum;
        if (std::abs (b) < 1e-5f)
            continue;
        const float r = static_cast<float> (k) * 200.0f / cutoffHz;
        // The magnitude of a second-order Butterworth low-pass: at a cutoff of 1 kHz the 5th
        // harmonic has r = 1 and m = 0.707.
        const float m = 1.0f / std::sqrt ((1.0f - r * r) * (1.0f - r * r) + 2.0f * r * r);
        // Taking off k times the fundamental's phase shifts the whole wave in time, which leaves
        // the fundamental itself at zero phase.
        const float theta = std::atan2 (-root2 * r, 1.0f - r * r) - static_cast<float> (k) * phi1;
        const float bc = b * m * std::cos (theta), bs = b * m * std::sin (theta);
        for (size_t n = 0; n < 256; ++n)
        {
            // Stepping k entries at a time, wrapped at 256, reads the k-th harmonic from the
            // one-cycle table.
            const size_t i = (n * static_cast<size_t> (k)) % 256;
            out[n] += bc * t[i] + bs * t[i + 256];
        }
    }
    // Repeats the first point to close the cycle.
    out[256] = out[0];
}
} // namespace tolvar::ui
