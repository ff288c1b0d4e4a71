/*
 * Draws two straight-line decays, one for the full decay time and one shortened by damping.
 * lengths turns the knobs into two safe divisors, and envelope plots heightAt for each.
 * freezeLevel, eased in advance, lifts both lines toward the top until they coincide as a level
 * line.
 */
#include "ui/icons/SpecReverbIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_SpecReverb = registerIconClass<SpecReverbIcon> (pid::SpReverb);

    constexpr float axisSeconds = 3.75f;
    // The attack edge plus the 0.84375 of the width used by the decay ends at 0.95, the right
    // margin.
    constexpr float attackEdge = 0.10625f;

    juce::Path envelope (juce::Rectangle<float> area, float decayLength, float freezeLevel)
    {
        const auto at = [&] (float u, float v) {
            return juce::Point<float> (area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight());
        };
        juce::Path path;
        path.startNewSubPath (at (0.05f, 0.9f));
        path.lineTo (at (attackEdge, 0.9f));
        path.lineTo (at (attackEdge, 0.15f));
        // The vertical attack has already drawn the point at time zero, so the loop starts at 1.
        for (int i = 1; i <= 40; ++i)
            path.lineTo (at (attackEdge + 0.84375f * (float) i / 40.0f,
                             SpecReverbIcon::heightAt (axisSeconds * (float) i / 40.0f, decayLength, freezeLevel)));
        return path;
    }
} // namespace

SpecReverbIcon::SpecReverbIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::SpReverb);
    decay = makeKnob (tree, engine, prefix + "decay", 3.0f, true);
    damping = makeKnob (tree, engine, prefix + "damping", 0.3f);
    freeze = RawValue::of (tree, prefix + "freeze", 0.0f);
    // Starts where the switch stands, so an icon opened while frozen doesn't fade in.
    freezeLevel = freeze.on() ? 1.0f : 0.0f;
}

bool SpecReverbIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = decay.step (c.value, c.mod, 0.001f);
    changed = damping.step (c.value, c.mod, 0.001f) || changed;
    // The freeze fade has its own coefficient, from half the morph time, apart from the knobs'
    // smoothing.
    const float freezing = smoothingCoefficient (dtSeconds, 0.5f * morphMs);
    return dyn::approach (freezeLevel, freeze.on() ? 1.0f : 0.0f, freezing, 0.002f) || changed;
}

float SpecReverbIcon::heightAt (float seconds, float decayLength, float level) noexcept
{
    // The fall is linear: unfrozen, a 3 s decay stands at 0.525 after 1.5 s and stays at 0.9 from
    // 3 s on. The decay length must not be zero.
    return 0.15f + 0.75f * (1.0f - level) * std::min (1.0f, seconds / decayLength);
}

SpecReverbIcon::Lengths SpecReverbIcon::lengths (float decaySeconds, float dampingValue) noexcept
{
    const float d = std::clamp (decaySeconds, 0.1f, 20.0f);
    // Full damping still leaves a tenth of the decay: 3 s becomes 0.3 s.
    const float damp = 0.9f * std::clamp (dampingValue, 0.0f, 1.0f);
    return { std::max (0.01f, d), std::max (0.01f, (1.0f - damp) * d) };
}

void SpecReverbIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const auto l = lengths (decay.current(), damping.current());
    dyn::stroke (g, envelope (area, l.damped, freezeLevel), dyn::light (accent), 0.85f * w);
    const auto full = envelope (area, l.full, freezeLevel);
    dyn::fillUnder (g, full, area, accent);
    dyn::stroke (g, full, accent, w);
}
} // namespace tolvar::ui
