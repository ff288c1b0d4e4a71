/*
 * Animates and draws slanted lines that drift sideways with a frequency shift. advance smooths the
 * three knobs, watches one level of the slot to decide whether to move, and adds to one phase per
 * band at the rate speedOf gives. paint only reads that state and passes the phases to paintBand,
 * so extra repaints do not alter the drift. The level pointer is borrowed by way of the engine, so
 * what it points to must outlive the icon.
 */
#include "ui/icons/FreqShiftIcon.h"

#include "ui/icons/CurveLevelIcon.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_FreqShift = registerIconClass<FreqShiftIcon> (pid::FreqShift);

    // The floor-based remainder, in 0 to m also for negative values.
    float wrap (float v, float m) noexcept
    {
        return v - m * std::floor (v / m);
    }
} // namespace

FreqShiftIcon::FreqShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    shift.fallback = 50.0f;
    bindKnob (shift, tree, engine, slot, pid::FreqShift, "shift");
    bindKnob (spread, tree, engine, slot, pid::FreqShift, "spread");
    bindKnob (feedback, tree, engine, slot, pid::FreqShift, "feedback");
    if (const auto* pair = dyn::levelsOf (engine, slot))
        level = &(*pair)[0];
    lastLevel = level != nullptr ? dyn::heldLevel (level->load (std::memory_order_relaxed)) : 0.0f;
}

float FreqShiftIcon::speedOf (float f) noexcept
{
    // Zero needs its own case, since the formula starts at 0.15 and would keep an unshifted band
    // drifting. A shift of 99 Hz gives 0.15 + 0.55 * 2 / 3.903, about 0.43, and -99 Hz gives
    // -0.43.
    if (f == 0.0f)
        return 0.0f;
    return std::copysign (0.15f + 0.55f * std::log10 (1.0f + std::abs (f)) / 3.9031444f, f);
}

bool FreqShiftIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // The single | runs all three steps on every frame; with || the first knob that changed would
    // hold up the ones after it.
    const bool changed = shift.step (c.value, c.mod, 0.05f) | spread.step (c.value, c.mod, 0.001f)
                       | feedback.step (c.value, c.mod, 0.001f);
    if (level == nullptr)
        return changed;

    // Moves on every frame whose level differs from the last, and for 15 frames after.
    const float now = dyn::heldLevel (level->load (std::memory_order_relaxed));
    if (now != lastLevel)
        staleCount = 0;
    else
    {
        const bool stopped = staleCount > 14;
        staleCount = std::min (staleCount, 999) + 1;
        if (stopped)
            return changed;
    }
    lastLevel = now;

    const float total = shift.current();
    const float spreadAmount = std::clamp (spread.current(), 0.0f, 1.0f);
    phaseA = std::fmod (phaseA + speedOf (total) * dtSeconds, 1000.0f);
    // A spread of 0 gives the lower band the full shift, 0.5 stops it and 1 drives it equally fast
    // the other way.
    phaseB = std::fmod (phaseB + speedOf ((1.0f - 2.0f * spreadAmount) * total) * dtSeconds, 1000.0f);
    return total != 0.0f || spreadAmount > 0.0f || changed;
}

void FreqShiftIcon::paintBand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float top,
                               float bottom, float phase, float echo) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto slant = [&] (float centre, float alpha, float width) {
        const float fadeAmount = std::clamp (std::min (0.95f - centre, centre - 0.05f) / 0.18f, 0.0f, 1.0f);
        if (fadeAmount <= 0.0f)
            return;
        juce::Path line;
        line.startNewSubPath (x + std::clamp (centre + 0.16f, 0.05f, 0.95f) * w, y + top * h);
        line.lineTo (x + std::clamp (centre - 0.16f, 0.05f, 0.95f) * w, y + bottom * h);
        dyn::stroke (g, line, dyn::withAlpha (colour, alpha * fadeAmount), width);
    };
    for (int i = 0; i < 5; ++i)
    {
        slant (1.15f - wrap (0.27f * (float) i + phase, 1.35f), 1.0f, s);
        if (echo > 0.02f)
            slant (1.15f - wrap (0.27f * (float) i + 0.135f + phase, 1.35f), 0.8f * echo, 0.7f * s);
    }
}

void FreqShiftIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float echo = std::clamp (feedback.current(), 0.0f, 0.95f);
    // The lower band fades in over the first 0.05 of spread: 0.025 draws it at half strength.
    const float split = std::clamp (std::clamp (spread.current(), 0.0f, 1.0f) / 0.05f, 0.0f, 1.0f);
    if (split <= 0.0f)
    {
        paintBand (g, area, accent, 0.12f, 0.88f, phaseA, echo);
        return;
    }
    paintBand (g, area, accent, 0.08f, 0.46f, phaseA, echo);
    paintBand (g, area, dyn::withAlpha (dyn::light (accent), split), 0.54f, 0.92f, phaseB, echo);
}
} // namespace tolvar::ui
