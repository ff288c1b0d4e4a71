/*
 * Shows the controller number being sent as pins that flash and the knob's position as an arc that
 * fills. The two follow separate values: the flash compares whole numbers taken from the sent
 * value, while the arc reads the smoothed knob. Both are moved on in advance, and paint only reads
 * them.
 */
#include "ui/icons/MidiCCIcon.h"

#include "dsp/Conversions.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_MidiCC = registerIconClass<MidiCCIcon> (pid::MidiCC);

    constexpr float flashSeconds = 0.12f;
    constexpr float trackStart = -0.75f * juce::MathConstants<float>::pi;
} // namespace

MidiCCIcon::MidiCCIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    valueKnob.bind (tree, engine, pid::effectPrefix (slot, pid::MidiCC) + "value");
    // Starting from the number already being sent keeps a new icon from flashing.
    shownValue = dsp::choiceIndex (sentValue(), 128);
}

// The value the effect sends: the modulated one, else the raw one, else where the knob stands.
float MidiCCIcon::sentValue() const noexcept
{
    if (valueKnob.modulated != nullptr)
        return valueKnob.modulated->load (std::memory_order_relaxed);
    return valueKnob.raw != nullptr ? valueKnob.raw->load (std::memory_order_relaxed) : valueKnob.value;
}

bool MidiCCIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // Stepped ahead of the early returns, so the arc keeps easing during a flash.
    const bool moved = valueKnob.step (c.value, c.mod, 0.05f);
    const float sent = sentValue();
    // A value that is not finite keeps the number shown, so it causes no flash.
    const int n = std::isfinite (sent) ? dsp::choiceIndex (sent, 128) : shownValue;
    if (n != shownValue)
    {
        shownValue = n;
        flash = 1.0f;
        return true;
    }
    // The fade begins on the frame after the change, so full brightness is seen once; at 60 frames
    // a second it then lasts about 8 frames.
    if (flash > 0.0f)
    {
        flash = std::max (0.0f, flash - dtSeconds / flashSeconds);
        return true;
    }
    return moved;
}

void MidiCCIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const auto c = area.getCentre();
    const float r = 0.3f * area.getHeight();

    g.setColour (accent);
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, w);

    // Left, upper left, top, upper right, right, on a circle a little below the centre.
    g.setColour (flash > 0.0f ? accent.interpolatedWith (juce::Colours::white, 0.6f * flash) : accent);
    // The floor of 0.6 keeps the pins visible in a very small icon.
    const float pin = std::max (0.12f * r, 0.6f);
    for (int k = 0; k < 5; ++k)
    {
        // The angle runs from pi to two pi. As y grows downwards, k = 2 with a sine of -1 is the
        // top pin.
        const float a = juce::MathConstants<float>::pi * (1.0f + 0.25f * (float) k);
        const float px = c.x + 0.55f * r * std::cos (a), py = c.y + 0.15f * r + 0.55f * r * std::sin (a);
        g.fillEllipse (px - pin, py - pin, 2.0f * pin, 2.0f * pin);
    }

    const float arcRadius = 1.5f * r;
    juce::Path track;
    // JUCE measures these angles clockwise from the top, so the track runs from -135° to 135° and
    // leaves its gap at the bottom.
    track.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, trackStart, -trackStart, true);
    dyn::stroke (g, track, dyn::withAlpha (dyn::light (accent), 0.25f), w);

    const float v = valueKnob.current() / 127.0f;
    // A value of 64 fills about 136° of the 270°.
    const float span = v < 0.0f ? 0.0f : std::min (1.0f, v) * 1.5f * juce::MathConstants<float>::pi;
    // An arc this short is left out, so a value of 0 shows the bare track.
    if (span > 0.01f)
    {
        juce::Path value;
        value.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, trackStart, trackStart + span, true);
        dyn::stroke (g, value, accent, w);
    }
}
} // namespace tolvar::ui
