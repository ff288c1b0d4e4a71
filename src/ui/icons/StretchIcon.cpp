/*
 * Draws a percussive envelope twice on a logarithmic time axis, once dry and faint, once stretched
 * and filled. advance() eases the two knobs and reports whether either moved; paint() then reads
 * their current values and samples dry() and stretched() at 121 points.
 */
#include "ui/icons/StretchIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Exists for its initialiser, which registers the icon class; the value itself is not read.
    [[maybe_unused]] const bool tolvar_icon_registered_Stretch = registerIconClass<StretchIcon> (pid::Stretch);

    // A 30 ms attack, then a decay with a time constant of 0.25 s.
    float envelope (float t) noexcept
    {
        // The peak of 1 falls at t = 0.03, where the attack ends and the decay still equals 1; at
        // 0.28 s the level is exp (-1), about 0.37.
        return std::min (t / 0.03f, 1.0f) * std::exp (-4.0f * std::max (t - 0.03f, 0.0f));
    }

    float axisTime (float u) noexcept
    {
        // Equal steps in u multiply the time: u = 0.05 gives 0.01 s, 0.5 about 0.63 s and 0.95
        // gives 40 s.
        return 0.01f * std::pow (4000.0f, (u - 0.05f) / 0.9f);
    }
} // namespace

StretchIcon::StretchIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Stretch);
    stretchKnob = makeKnob (tree, engine, prefix + "stretch", 4.0f, true);
    randomKnob = makeKnob (tree, engine, prefix + "random", 0.0f);
}

bool StretchIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool changed = stretchKnob.step (c.value, c.mod, 0.001f);
    // The step stands left of || so that it runs even when the first knob has already moved.
    return randomKnob.step (c.value, c.mod, 0.001f) || changed;
}

float StretchIcon::dry (float u) noexcept
{
    return envelope (axisTime (u));
}

float StretchIcon::stretched (float u, float factor, float ripple) noexcept
{
    const float k = 120.0f * (u - 0.05f) / 0.9f;
    // Dividing the time by the factor moves the peak later: factor 4 puts it at 0.12 s. The ripple
    // can lift a level above 1, hence the clamp below.
    const float w = envelope (axisTime (u) / factor) * (1.0f + ripple * std::sin (0.9f * k) * std::sin (0.37f * k));
    return std::clamp (w, 0.0f, 1.0f);
}

void StretchIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float factor = std::clamp (stretchKnob.current(), 1.0f, 32.0f);
    const float random = randomKnob.current();
    const float ripple = random < 0.0f ? 0.0f : 0.3f * std::min (random, 1.0f);
    const auto curve = [&] (auto levelAt) {
        return dyn::polylineIn (area, 121, [&] (int i) {
            const float u = 0.05f + 0.9f * (float) i / 120.0f;
            return juce::Point<float> (u, 0.9f - 0.72f * levelAt (u));
        });
    };
    dyn::stroke (g, curve ([] (float u) { return dry (u); }), dyn::withAlpha (dyn::light (accent), 0.4f), 0.8f * w);
    const auto main = curve ([&] (float u) { return stretched (u, factor, ripple); });
    dyn::fillUnder (g, main, area, accent);
    dyn::stroke (g, main, accent, w);
}
} // namespace tolvar::ui
