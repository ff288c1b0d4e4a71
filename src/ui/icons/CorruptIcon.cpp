/*
 * Turns an amount and a mode into a set of kept bars, and glides the drawn bar levels towards that
 * set. The constructor and advance share keptBars, so the icon opens on the picture it would
 * settle at.
 */
#include "ui/icons/CorruptIcon.h"

#include "dsp/ClampedIndex.h"
#include "ui/icons/IconBindings.h"

#include <cmath>

namespace tolvar::ui
{
CorruptIcon::CorruptIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Corrupt);
    amount = makeKnob (tree, engine, prefix + "amount", 0.3f);
    mode = RawValue::of (tree, prefix + "mode");
    const auto kept = keptBars (amount.current(), dsp::roundedIndex (mode.get(), 0, 1 << 24));
    for (size_t i = 0; i < barLevels.size(); ++i)
        barLevels[i] = kept[i] ? 1.0f : 0.0f;
}

specicon::Bars CorruptIcon::keptBars (float amount, int mode) noexcept
{
    const auto order = specicon::barsByProfile (mode == 0);
    // Full amount gives 15.68, which rounds to 16 bars; the limit to numBars keeps the loop inside
    // the order array.
    const int gone = std::min (dsp::roundedIndex (amount * 0.98f * 16.0f, 0, 16), specicon::numBars);
    specicon::Bars kept;
    kept.fill (true);
    for (int n = 0; n < gone; ++n)
        kept[(size_t) order[(size_t) n]] = false;
    return kept;
}

bool CorruptIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool moved = amount.step (c.value, c.mod, 0.001f);
    const auto kept = keptBars (amount.current(), dsp::roundedIndex (mode.get(), 0, 1 << 24));
    const float glide = smoothingCoefficient (dtSeconds, 0.5f * morphMs);
    // stepBars stands first because the short-circuit would otherwise freeze the bars on frames
    // where the knob moved.
    return specicon::stepBars (barLevels, kept, glide) || moved;
}

void CorruptIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintBars (g, area, accent, barLevels);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Corrupt = registerIconClass<CorruptIcon> (pid::Corrupt);
} // namespace
} // namespace tolvar::ui
