/*
 * Draws a coil whose points are shifted sideways by the wave field held in the base class.
 * medium() turns the four knobs into that field's parameters, and stepKnobs() eases the knobs and
 * reports whether one changed. paint() only reads the field: its peak and pickup set the
 * brightness of the two end blocks, and its value along the coil moves the turns.
 */
#include "ui/icons/SpringIcon.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
SpringIcon::SpringIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : WaveIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Spring);
    decayKnob.bind (tree, engine, prefix + "decay");
    toneKnob.bind (tree, engine, prefix + "tone");
    dripKnob.bind (tree, engine, prefix + "drip");
    lengthKnob.bind (tree, engine, prefix + "length");
}

WaveIcon::Medium SpringIcon::medium() const
{
    const float t = std::clamp (decayKnob.current() + 0.1016f, 0.6f, 12.0f);
    const float tone = toneKnob.current();
    // The drip slows the higher modes; a dark tone damps them.
    return { std::min (t / 3.0f, 0.25f + 0.35f * std::clamp (lengthKnob.current(), 0.0f, 1.0f)), t,
             -std::clamp (dripKnob.current(), 0.0f, 1.0f),
             tone < 1000.0f ? 0.56f : 0.08f * (8000.0f / std::min (tone, 8000.0f) - 1.0f) };
}

bool SpringIcon::stepKnobs (float cValue, float cMod)
{
    bool changed = decayKnob.step (cValue, cMod, 0.001f);
    // The snap is 1 here because this knob runs in Hz.
    changed = toneKnob.step (cValue, cMod, 1.0f) || changed;   // Hz
    changed = dripKnob.step (cValue, cMod, 0.001f) || changed;
    return lengthKnob.step (cValue, cMod, 0.001f) || changed;
}

void SpringIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (dyn::withAlpha (accent, 0.2f + 0.8f * std::min (field.peak, 1.0f)));
    g.fillRect (x + 0.04f * w, y + 0.24f * h, 0.07f * w, 0.58f * h);
    g.setColour (dyn::withAlpha (accent, 0.2f + 0.8f * std::min (field.pickup, 1.0f)));
    g.fillRect (x + 0.89f * w, y + 0.24f * h, 0.07f * w, 0.58f * h);

    // Six turns whose loops close up at both ends; the field moves each point along the coil.
    constexpr float pi = juce::MathConstants<float>::pi;
    juce::Path coil;
    for (int i = 0; i <= 144; ++i)
    {
        // e is the distance to the nearer end. It fades the sideways swing in over the first
        // twelfth of the coil and the height over the first 1/24, so both ends meet the middle
        // line at 0.53.
        const float t = (float) i / 144.0f, e = std::min (t, 1.0f - t);
        const juce::Point<float> p (
            x + w * (0.13f + 0.74f * t + 0.0616667f * std::sin (12.0f * pi * t) * std::min (1.0f, 12.0f * e) + 0.0986667f * field.at (t)),
            y + h * (0.53f - 0.26f * std::cos (12.0f * pi * t) * std::min (1.0f, 24.0f * e)));
        if (i == 0)
            coil.startNewSubPath (p);
        else
            coil.lineTo (p);
    }
    dyn::stroke (g, coil, accent, 0.85f * dyn::strokeWidth (h));
}

namespace
{
    const bool tolvar_icon_registered_Spring = registerIconClass<SpringIcon> (pid::Spring);
}
} // namespace tolvar::ui
