/*
 * Plots three bell-shaped peaks as one filled curve whose shape depends on a single knob.
 * advance() eases the knob, and paint() samples level() across the width, which in turn takes its
 * spread from peakWidth(). Both of these are static and depend on their arguments alone.
 */
#include "ui/icons/SpreadIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Spread = registerIconClass<SpreadIcon> (pid::Spread);
} // namespace

SpreadIcon::SpreadIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Spread);
    amountKnob = makeKnob (tree, engine, prefix + "amount", 0.5f);
}

bool SpreadIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    return amountKnob.step (c.value, c.mod, 0.001f);
}

float SpreadIcon::peakWidth (float amount) noexcept
{
    // From 0.012 at an amount of 0 to about 0.080 at 1; amounts outside that range are held at its
    // ends.
    return amount < 0.0f ? 0.012f : 0.012f + 1.8f * std::log2 (1.0f + 0.3f * std::min (amount, 1.0f)) / 9.965784f;
}

float SpreadIcon::level (float u, float amount) noexcept
{
    static constexpr float centres[] = { 0.379073f, 0.55969095f, 0.740309f };   // 250 Hz, 1 kHz, 4 kHz
    static constexpr float heights[] = { 1.0f, 0.85f, 0.7f };
    const float sigma = peakWidth (amount);
    // At full amount the scale is about 0.39, and at 0 it is 1.
    const float scale = std::sqrt (0.012f / sigma);
    float v = 0.0f;
    for (size_t k = 0; k < 3; ++k)
    {
        const float d = (u - centres[k]) / sigma;
        // The highest peak wins instead of a sum, so overlapping peaks never rise above 1.
        v = std::max (v, heights[k] * scale * std::exp (-d * d));
    }
    return v;
}

void SpreadIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float amount = amountKnob.current();
    const auto curve = dyn::polylineIn (area, 241, [amount] (int i) {
        // 241 points make 240 steps, so the last one lands exactly on 0.95.
        const float u = 0.05f + 0.9f * (float) i / 240.0f;
        return juce::Point<float> (u, 0.9f - 0.72f * level (u, amount));
    });
    dyn::fillUnder (g, curve, area, accent);
    dyn::stroke (g, curve, accent, dyn::strokeWidth (area.getHeight()));
}
} // namespace tolvar::ui
