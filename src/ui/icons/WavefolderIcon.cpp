/*
 * Computes one cycle of a folded sine, normalises it and lets the morph state fade to it when the
 * shape changes. Each frame steps the knobs first, since the wave is computed from their drawn
 * values, and painting uses only the stored result.
 */
#include "ui/icons/WavefolderIcon.h"


#include <cmath>

namespace tolvar::ui
{
namespace
{
    // A missing shape parameter counts as sine.
    int sineOf (dyn::Value shape) noexcept { return shape == nullptr || shape->load (std::memory_order_relaxed) > 0.5f ? 1 : 0; }

    // Period 4, the identity within -1..1.
    float triangle (float a) noexcept
    {
        // Wraps into 0 to 4, so overshoot folds back: a = 1.5 gives m = 0.5 and a result of 0.5.
        const float m = a - 1.0f - 4.0f * std::floor ((a - 1.0f) / 4.0f);
        return std::abs (m - 2.0f) - 1.0f;
    }

    const bool tolvar_icon_registered_Wavefolder = registerIconClass<WavefolderIcon> (pid::Wavefolder);
} // namespace

WavefolderIcon::WavefolderIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Wavefolder);
    knobs.fallback = { 0.3f, 0.0f };
    knobs.absentKeepsValue = true;
    knobs.bind (tree, engine, prefix, "fold", "bias");
    shapeValue = dyn::rawOf (tree, prefix + "shape");
    wave.choice = sineOf (shapeValue);
    computeWave (wave.toWave, wave.choice == 1, knobs.drawn (0), knobs.drawn (1));
    wave.rest();
}

float WavefolderIcon::folderGain (float fold) noexcept
{
    const float g = fold < 0.0f ? 1.0f : 1.0f + 11.0f * std::min (fold, 1.0f);
    // Above 5 the slope drops to 2/7, so full fold turns 12 into 5 + 7 * 2 / 7 = 7.
    return g > 5.0f ? 5.0f + (g - 5.0f) * 2.0f / 7.0f : g;
}

bool WavefolderIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool moved = knobs.step (c.value, c.mod, { 0.001f, 0.001f }, { 0.001f, 0.001f });
    if (! wave.begin (sineOf (shapeValue), moved, dtSeconds, morphMs))
        return false;
    // The new target is written between begin and finish.
    computeWave (wave.toWave, wave.choice == 1, knobs.drawn (0), knobs.drawn (1));
    wave.finish();
    return true;
}

void WavefolderIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    shaper::paintWave (g, area, accent, wave.shownWave);
}

void WavefolderIcon::computeWave (shaper::Wave& out, bool sine, float fold, float bias) noexcept
{
    const float gain = folderGain (fold);
    const float beta = std::clamp (bias, -1.0f, 1.0f);
    float mean = 0.0f;
    for (size_t n = 0; n < 256; ++n)
    {
        const float a = gain * std::sin (juce::MathConstants<float>::twoPi * static_cast<float> (n) / 256.0f) + beta;
        out[n] = sine ? std::sin (a) : triangle (a);
        mean += out[n];
    }
    mean /= 256.0f;
    // The peak is measured after centring, and its tiny floor keeps the division below defined.
    float peak = 1e-6f;
    for (size_t n = 0; n < 256; ++n)
    {
        out[n] -= mean;
        peak = std::max (peak, std::abs (out[n]));
    }
    for (size_t n = 0; n < 256; ++n)
        out[n] /= peak;
    // The extra point repeats the first and closes the cycle.
    out[256] = out[0];
}
} // namespace tolvar::ui
