/*
 * Runs the beat clock and draws the tape strip for icons that supply slices(), sourceOf() and
 * stepKnobs(). advance() moves the clock and the derived icon's knobs; paint() turns the clock
 * into a playhead and asks sourceOf() which part of the tape each point plays.
 */
#include "ui/icons/TapeIcon.h"

#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
bool TapeIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // Goes first because the beat clock below reads hits.live.
    hits.step (dtSeconds);
    const double before = beats;
    timefx::advanceBeats (beats, tempo, hits.live, dtSeconds);
    const bool changed = stepKnobs (c.value, c.mod);
    return changed || beats != before;
}

void TapeIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto vertical = [&] (float u, float top, float bottom, juce::Colour colour, float width) {
        juce::Path line;
        line.startNewSubPath (x + u * w, y + top * h);
        line.lineTo (x + u * w, y + bottom * h);
        dyn::stroke (g, line, colour, width);
    };

    const int n = slices();
    if (n >= 2 && n <= 16)
        for (int i = 1; i < n; ++i)
            vertical (0.05f + 0.9f * (float) i / (float) n, 0.12f, 0.88f, dyn::withAlpha (accent, 0.18f), 0.5f * s);

    const auto frac = [] (float v) { return v - std::floor (v); };
    juce::Path tape;
    for (int j = 0; j <= 96; ++j)
    {
        const float p = (float) j / 96.0f;
        float gain = 1.0f;
        // The source may lie outside 0 to 1; wrapping it repeats the pattern instead of running
        // off its end.
        const float f = frac (sourceOf (p, gain));
        // The inner wrap restarts the decay eight times per cycle, and each burst falls to exp
        // (-6), about 0.0025, before the next begins.
        const float value = std::sin (140.0f * f) * std::exp (-6.0f * frac (8.0f * f));
        const juce::Point<float> point (x + (0.05f + 0.9f * p) * w, y + (0.5f - 0.342f * gain * value) * h);
        if (j == 0)
            tape.startNewSubPath (point);
        else
            tape.lineTo (point);
    }
    dyn::stroke (g, tape, accent, 0.9f * s);

    const double sweep = beats / 4.0;   // one sweep per four beats; double keeps a long session exact
    // The fraction is taken in double and only then narrowed: 6 beats make 1.5 sweeps, which puts
    // the playhead in the middle of the strip.
    vertical (0.05f + 0.9f * (float) (sweep - std::floor (sweep)), 0.08f, 0.92f, dyn::withAlpha (dyn::light (accent), 0.8f), 0.8f * s);
}
} // namespace tolvar::ui
