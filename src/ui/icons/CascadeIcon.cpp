/*
 * Plots delay against pitch, hanging down from a line that marks zero delay. advance eases the
 * four knobs, and paint works the curves out afresh from their current values, keeping no picture
 * between frames. The second and third passes reuse the same curve with its drop multiplied by the
 * pass number.
 */
#include "ui/icons/CascadeIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/SpectralIcons.h"
#include "ui/icons/WaveStrokes.h"

#include <cmath>

namespace tolvar::ui
{
CascadeIcon::CascadeIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Cascade);
    time = makeKnob (tree, engine, prefix + "time", 0.3f, true);
    center = makeKnob (tree, engine, prefix + "center", 1000.0f, true);
    width = makeKnob (tree, engine, prefix + "width", 4.0f);
    feedback = makeKnob (tree, engine, prefix + "feedback", 0.3f);
}

bool CascadeIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // Each step call comes before || so that every knob moves on each frame, whatever the others
    // report.
    bool moved = time.step (c.value, c.mod, 0.001f);
    moved = center.step (c.value, c.mod, 0.0005f) || moved;
    moved = width.step (c.value, c.mod, 0.001f) || moved;
    return feedback.step (c.value, c.mod, 0.001f) || moved;
}

void CascadeIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    specicon::segment (g, { x + 0.05f * w, y + 0.1f * h }, { x + 0.95f * w, y + 0.1f * h }, dyn::withAlpha (accent, 0.35f), 0.6f * s);

    const float tc = std::clamp (time.current(), 0.0f, 1.0f);
    // Width is the distance in octaves at which the delay reaches its full value: 4 gives 0.25 per
    // octave. Below 0.25 the slope stays at 4.
    const float perOctave = width.current() < 0.25f ? 4.0f : 1.0f / std::min (width.current(), 10.0f);
    const float centrePitch = std::log2 (std::clamp (center.current(), 20.0f, 20000.0f));
    const float fb = std::clamp (feedback.current(), 0.0f, 0.95f);
    // No delay at the centre, growing per octave away from it until it saturates at the time.
    const auto delayAt = [&] (float hz) { return std::min (1.0f, std::abs (std::log2 (std::max (hz, 20.0f)) - centrePitch) * perOctave) * tc; };
    const auto pass = [&] (int k) {
        return wavestroke::wave (area, 120, [&] (float u) {
            // u runs from 0.05 to 0.95 across the drawn part, which spans 20 Hz to 20 kHz with
            // about 632 Hz in the middle.
            const float hz = 20.0f * std::pow (1000.0f, (u - 0.05f) / 0.9f);
            return std::min (0.95f, (float) k * 0.8f * delayAt (hz) + 0.1f);
        });
    };
    const auto light = dyn::light (accent);
    // Feedback of 0.3 gives 0.24 and 0.072, so both extra passes show; below 0.25 the third falls
    // under the 0.05 cut.
    const float third = fb * fb * 0.8f, second = fb * 0.8f;
    if (third >= 0.05f)
        dyn::stroke (g, pass (3), dyn::withAlpha (light, third), 0.8f * s);
    if (second >= 0.05f)
        dyn::stroke (g, pass (2), dyn::withAlpha (light, second), 0.8f * s);
    dyn::stroke (g, pass (1), accent, s);

    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (2.4f * s, 2.4f * s).withCentre ({ x + specicon::axis (center.current()) * w, y + 0.1f * h }));
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Cascade = registerIconClass<CascadeIcon> (pid::Cascade);
} // namespace
} // namespace tolvar::ui
