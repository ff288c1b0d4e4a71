/*
 * Samples a level curve at 67 inputs, animates it and paints it with a live dot. The subclass
 * supplies the curve and the knobs; advance steps those, blends from the previous shape into
 * shown, and then lets the dot and alignment follow the measured levels. Paint reads only this
 * prepared state, so a curve change shows once advance has recomputed it.
 */
#include "ui/icons/CurveLevelIcon.h"

#include "dsp/ClampedIndex.h"

#include <cmath>

namespace tolvar::ui
{
void bindKnob (dyn::Knob& knob, juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine,
               int slot, pid::EffectType type, const char* name)
{
    knob.bind (tree, engine, pid::effectPrefix (slot, type) + name);
}

float softKnee (float x, float slope) noexcept
{
    if (x <= -3.0f)
        return 0.0f;
    if (x >= 3.0f)
        return -slope * x;
    // The parabola meets both straight parts in value and slope: 0 at -3, and -3 times the slope
    // at +3.
    return -slope * (x + 3.0f) * (x + 3.0f) / 12.0f;
}

void CurveLevelIcon::start (const ModulationEngine& engine, int slot)
{
    live.live = dyn::levelsOf (engine, slot);
    // The virtual calls here and below reach the subclass only because its own constructor makes
    // the call. All three curves start equal, so nothing morphs on opening.
    key = shapeKey();
    for (int i = 0; i < points; ++i)
        target[(size_t) i] = outDb (inDbAt (i));
    from = target;
    shown = target;
}

void CurveLevelIcon::recompute() noexcept
{
    // Cosine easing starts and ends at rest. At morph 1 it gives 1, so shown then equals the
    // target and follows the knobs directly.
    const float e = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * morph);
    for (size_t i = 0; i < (size_t) points; ++i)
    {
        target[i] = outDb (inDbAt ((int) i));
        shown[i] = from[i] + (target[i] - from[i]) * e;
    }
}

bool CurveLevelIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = stepKnobs (c.value, c.mod);

    // A new shape family morphs from whatever is on screen, so a second change mid-morph
    // continues from the half-way picture.
    bool reshape = changed;
    if (const int k = shapeKey(); k != key)
    {
        key = k;
        from = shown;
        morph = 0.0f;
    }
    if (morph < 1.0f)
    {
        morph = morphMs <= 0.0f ? 1.0f : std::min (morph + 1000.0f * dtSeconds / morphMs, 1.0f);
        reshape = true;
    }
    if (reshape)
    {
        recompute();
        changed = true;
    }

    // The live levels are stepped before the or, so they advance even when the curve has already
    // changed.
    changed = live.step (c.mod, dtSeconds) || changed;

    if (alignsToLevel() && live.dotAlpha > 0.5f && live.dotIn > -50.0f)
    {
        // The shift closes in on the measured gap with a 400 ms time constant, limited to 24 dB
        // either way. With a faint dot or a quiet input it holds its last value.
        const float d = std::clamp (live.dotOut - outDb (live.dotIn), -24.0f, 24.0f);
        if (std::abs (d - align) > 0.05f)
        {
            align += (d - align) * (1.0f - std::exp (-1000.0f * dtSeconds / 400.0f));
            changed = true;
        }
    }
    return changed;
}

void CurveLevelIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto at = [&] (float u, float v) { return juce::Point<float> (x + u * w, y + v * h); };

    juce::Path diagonal;
    diagonal.startNewSubPath (at (0.05f, 0.95f));
    diagonal.lineTo (at (0.95f, 0.05f));
    dyn::stroke (g, diagonal, dyn::withAlpha (accent, 0.2f), 0.6f * s);

    const auto span = [] (float db) { return (std::min (db, 6.0f) + 60.0f) / 66.0f; };
    const auto point = [&] (int i) {
        const float out = shown[(size_t) i] + align;
        return at (0.05f + 0.9f * span (inDbAt (i)), out < -60.0f ? 0.95f : 0.95f - 0.9f * span (out));
    };
    juce::Path curve;
    curve.startNewSubPath (point (0));
    for (int i = 1; i < points; ++i)
        curve.lineTo (point (i));
    dyn::fillUnder (g, curve, area, accent);
    dyn::stroke (g, curve, accent, s);

    if (live.dotAlpha > 0.0f)
    {
        const float f = std::clamp ((live.dotIn + 60.0f) / 66.0f, 0.0f, 1.0f) * 66.0f;
        // Points lie 1 dB apart, so f doubles as a position in the curve: -30.5 dB gives 29.5,
        // halfway between points 29 and 30. Stopping at 65 keeps j + 1 valid.
        const int j = dsp::clampedIndex (f, 0, 65);
        const auto a = point (j), b = point (j + 1);
        dyn::levelDot (g, a + (b - a) * (f - (float) j), s, accent, live.dotAlpha);
    }
}
} // namespace tolvar::ui
