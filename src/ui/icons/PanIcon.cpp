/*
 * Draws a dial whose needle follows the pan position, with an arc on each side as strong as that
 * channel's gain. advance() eases the single knob, and paint() derives needle and arcs from the
 * same limited position(), so they always agree.
 */
#include "ui/icons/PanIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Pan = registerIconClass<PanIcon> (pid::Pan);
} // namespace

PanIcon::PanIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    panKnob.bind (tree, engine, pid::effectPrefix (slot, pid::Pan) + "pan");
}

bool PanIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    return panKnob.step (c.value, c.mod, 0.001f);
}

float PanIcon::position() const noexcept
{
    return std::clamp (panKnob.current(), -1.0f, 1.0f);
}

PanIcon::Gains PanIcon::gains (float position) noexcept
{
    // Maps -1..1 to 0..pi/2, so the squares of the two gains add up to 1; the centre gives about
    // 0.707 each. The limits below remove the tiny negative cosine that rounding leaves at full
    // right.
    const float q = (std::clamp (position, -1.0f, 1.0f) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    return { std::clamp (std::cos (q), 0.0f, 1.0f), std::clamp (std::sin (q), 0.0f, 1.0f) };
}

void PanIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float cx = area.getX() + 0.5f * area.getWidth(), cy = area.getY() + 0.52f * area.getHeight();
    const float r = 0.3f * area.getHeight();
    const float p = position();

    g.setColour (accent);
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, w);

    // Full pan turns the needle 135 degrees from upright; sine for x and minus cosine for y make
    // positive values lean right.
    const float theta = 0.75f * juce::MathConstants<float>::pi * p;
    juce::Path needle;
    needle.startNewSubPath (cx, cy);
    needle.lineTo (cx + 0.8f * r * std::sin (theta), cy - 0.8f * r * std::cos (theta));
    dyn::stroke (g, needle, accent, w);

    // Arcs of 1.1 rad around nine and three o'clock.
    const auto light = dyn::light (accent);
    const auto arc = [&] (float gain, float from, float to) {
        if (gain < 0.02f)
            return;
        juce::Path path;
        path.addCentredArc (cx, cy, 1.45f * r, 1.45f * r, 0.0f, from, to, true);
        // Gain sets both opacity and thickness: at the centre an arc is about 0.82 of the stroke
        // width.
        dyn::stroke (g, path, dyn::withAlpha (light, gain), w * (0.4f + 0.6f * gain));
    };
    const auto gain = gains (p);
    arc (gain.left, -2.1207964f, -1.0207963f);
    arc (gain.right, 1.0207963f, 2.1207964f);
}
} // namespace tolvar::ui
