/*
 * Draws three phase-shifted waves whose motion comes from the effect's own LFO phases, not from a
 * clock in the icon. Each frame, advance smooths the four knobs and stores the latest two phases,
 * and paint builds the waves from those stored values. The icon therefore follows the running
 * effect and comes to rest when the main phase stops changing. A knob movement still repaints it
 * then.
 */
#include "ui/icons/EnsembleIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/WaveStrokes.h"

#include <cmath>

namespace tolvar::ui
{
EnsembleIcon::EnsembleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Ensemble);
    speed = makeKnob (tree, engine, prefix + "speed", 0.6f, true);
    depth = makeKnob (tree, engine, prefix + "depth", 0.6f);
    shimmer = makeKnob (tree, engine, prefix + "shimmer", 0.4f);
    width = makeKnob (tree, engine, prefix + "width", 1.0f);
    phases = dyn::readoutsOf (engine, slot);
    // Starting from the current phases lets the icon be painted before its first frame and keeps
    // that frame from seeing a false jump.
    lastMain = dyn::readoutOf (phases, 0);
    lastShimmer = dyn::readoutOf (phases, 1);
}

bool EnsembleIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool moved = false;
    for (auto* knob : { &speed, &depth, &shimmer, &width })
        moved = knob->step (c.value, c.mod, 0.001f) || moved;

    const float main = dyn::readoutOf (phases, 0), shim = dyn::readoutOf (phases, 1);
    // The min caps the count at 1000, so an icon left idle cannot overflow it.
    framesUnchanged = main != lastMain ? 0 : std::min (framesUnchanged, 999) + 1;
    const bool phasesMoved = main + shim != lastMain + lastShimmer;
    lastMain = main;
    lastShimmer = shim;
    if (moved)
        return true;
    // Once the main LFO has stood still for 15 frames the effect has stopped: the shimmer alone
    // no longer repaints.
    return phases != nullptr && framesUnchanged <= 15 && phasesMoved;
}

void EnsembleIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const float s = dyn::strokeWidth (area.getHeight());
    const float hz = speed.current();
    // Negative because y grows downward: a positive sine moves the line up.
    const float mainSwing = -0.11f * std::clamp (depth.current(), 0.0f, 1.0f);
    const float shimmerSwing = -0.045f * std::clamp (shimmer.current(), 0.0f, 1.0f);
    const float spread = std::clamp (width.current(), 0.0f, 1.0f);
    // The power squeezes the speed range: 1 Hz shows 1.3 cycles and 8 Hz about 2.7, not eight
    // times as many.
    const float cycles = std::clamp (1.3f * std::pow (std::max (hz, 0.01f), 0.35f), 0.6f, 4.0f);
    const float mainSpan = twoPi * cycles;
    // At 1 Hz this gives 2.6 shimmer cycles beside 1.3 main ones. The floor of 0.1 Hz limits it to
    // 12 cycles at the slowest speeds.
    const float shimmerSpan = twoPi * (6.0f * cycles / std::max (hz, 0.1f)) / 3.0f;
    const auto light = dyn::light (accent);

    // The middle voice comes last so that its full accent line lies over the two pale ones.
    for (int q : { 0, 2, 1 })
    {
        const float r = (float) q * twoPi / 3.0f;
        // Full width puts the centres at 0.23, 0.5 and 0.77; at zero width all three share 0.5 and
        // only their phases differ.
        const float centre = 0.5f + (float) (q - 1) * 0.27f * spread;
        const auto path = wavestroke::wave (area, 140, [&] (float u) {
            // 0 at the right end and 1 at the left, so the right end shows the current phase and
            // the waves travel left as the phases grow.
            const float t = (0.95f - u) / 0.9f;
            return centre + mainSwing * std::sin (lastMain - t * mainSpan + r) + shimmerSwing * std::sin (lastShimmer - t * shimmerSpan + r);
        });
        if (q == 1)
            dyn::stroke (g, path, accent, s);
        else
            dyn::stroke (g, path, light, 0.85f * s);
    }
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Ensemble = registerIconClass<EnsembleIcon> (pid::Ensemble);
} // namespace
} // namespace tolvar::ui
