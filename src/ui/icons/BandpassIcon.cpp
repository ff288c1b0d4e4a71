/*
 * Draws the passed band as a flat-topped box rising from a baseline. advance() moves the two knobs
 * and reports whether either changed; paint() turns their current values into two edge
 * frequencies, maps these to x positions and draws a fading fill under an outline.
 */
#include "ui/icons/BandpassIcon.h"

#include "ui/icons/IconBindings.h"
#include "ui/icons/SpectralIcons.h"

#include <cmath>

namespace tolvar::ui
{
BandpassIcon::BandpassIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Bandpass);
    center = makeKnob (tree, engine, prefix + "center", 1000.0f, true);
    width = makeKnob (tree, engine, prefix + "width", 2.0f);
}

bool BandpassIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // Stored first so that the width's step below runs whether or not the centre moved.
    const bool moved = center.step (c.value, c.mod, 0.0005f);
    return width.step (c.value, c.mod, 0.001f) || moved;
}

void BandpassIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // wd octaves, centred geometrically on the centre frequency.
    const float half = std::exp2 (std::max (width.current(), 0.0f) * 0.5f);
    // A centre of 1000 and a width of 2 octaves make half 2, so the edges lie at 500 and 2000. The
    // floor of 1 keeps both edge frequencies above zero.
    const float centre = std::max (center.current(), 1.0f);
    const float xL = x + specicon::axis (centre / half) * w, xH = x + specicon::axis (centre * half) * w;
    const float yT = y + 0.22f * h, yB = y + 0.9f * h;

    juce::Path band;
    band.startNewSubPath (xL, yT);
    band.lineTo (xH, yT);
    band.lineTo (xH, y + h);
    band.lineTo (xL, y + h);
    band.closeSubPath();
    g.setGradientFill (juce::ColourGradient (dyn::withAlpha (accent, 0.22f), 0.0f, y, accent.withAlpha ((juce::uint8) 0), 0.0f,
                                             y + h, false));
    g.fillPath (band);

    // Left open, so no line crosses the foot of the band between its edges.
    juce::Path outline;
    outline.startNewSubPath (x + 0.05f * w, yB);
    outline.lineTo (xL, yB);
    outline.lineTo (xL, yT);
    outline.lineTo (xH, yT);
    outline.lineTo (xH, yB);
    outline.lineTo (x + 0.95f * w, yB);
    dyn::stroke (g, outline, accent, dyn::strokeWidth (h));
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Bandpass = registerIconClass<BandpassIcon> (pid::Bandpass);
} // namespace
} // namespace tolvar::ui
