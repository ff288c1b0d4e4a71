/*
 * Draws one ducking cycle as a curve with a dot at the present position. advance() smooths the
 * four knobs, derives the cycle length from tempo and division, and takes the dot from the
 * effect's readouts, or works it back from the envelope when no position is reported. gainAt()
 * serves both the curve and that estimate, so the two agree. When the readouts stop changing, the
 * dot fades out and the curve stays.
 */
#include "ui/icons/DuckIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/Delay.h"
#include "ui/icons/CurveLevelIcon.h"
#include "ui/icons/TimeIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Duck = registerIconClass<DuckIcon> (pid::Duck);
}

DuckIcon::DuckIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : tempo (&engine.getTempo())
{
    bindKnob (amount, tree, engine, slot, pid::Duck, "amount");
    bindKnob (attack, tree, engine, slot, pid::Duck, "attack");
    bindKnob (hold, tree, engine, slot, pid::Duck, "hold");
    bindKnob (release, tree, engine, slot, pid::Duck, "release");
    division = dyn::rawOf (tree, pid::effectPrefix (slot, pid::Duck) + "division");
    readouts = dyn::readoutsOf (engine, slot);
}

// Attack and release are time constants: with 10 ms of attack and hold and 100 ms of release, the
// share is 0.63 at 10 ms and 0.23 at 110 ms. The release starts from the level the hold reached,
// not from 1, so the curve has no step there.
float DuckIcon::gainAt (float tau, float attackMs, float holdMs, float releaseMs) noexcept
{
    // Modulation can carry the hold below 0, where the attack's exponential would overflow.
    const float att = std::max (attackMs, 0.1f), rel = std::max (releaseMs, 1.0f);
    holdMs = std::max (holdMs, 0.0f);
    if (tau < holdMs)
        return 1.0f - std::exp (-tau / att);
    return (1.0f - std::exp (-holdMs / att)) * std::exp (-(tau - holdMs) / rel);
}

float DuckIcon::gainAt (float tau) const noexcept
{
    return gainAt (tau, attack.current(), hold.current(), release.current());
}

// A level can occur in both the attack and the release, so the search runs backwards, in
// hundredths of the period, and meets the later one first. With 10 ms of attack and hold, 100 ms
// of release and a 200 ms period, an envelope of 0.23 gives 0.55.
float DuckIcon::phaseOfEnvelope (float envelope, float periodMs, float attackMs, float holdMs, float releaseMs) noexcept
{
    for (int i = 100; i >= 0; --i)
    {
        const float t = (float) i / 100.0f;
        if (envelope <= gainAt (t * periodMs, attackMs, holdMs, releaseMs))
            return t;
    }
    return 0.0f;
}

bool DuckIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // The single | makes all four knobs step; || would stop at the first that moved.
    bool changed = amount.step (c.value, c.mod, 0.05f) | attack.step (c.value, c.mod, 0.05f)
                 | hold.step (c.value, c.mod, 0.1f) | release.step (c.value, c.mod, 0.5f);

    const int index = dyn::choiceOf (division, 0, 13, 0);
    const float p = (float) (1000.0 * timefx::noteSeconds (Delay::divisions[(size_t) index].beats, tempo));
    // The comparison is with the last accepted period, so slow tempo drift still adds up to a
    // change.
    if (std::abs (p - period) > 0.5f)
    {
        period = p;
        changed = true;
    }

    const float a = readouts != nullptr ? readouts->get (0) : 0.0f;
    const float b = readouts != nullptr ? readouts->get (1) : -1.0f;
    staleFrames = a == lastEnvelope && b == lastPhase ? std::min (staleFrames + 1, 1000) : 0;
    lastEnvelope = a;
    lastPhase = b;

    const bool running = staleFrames < 15;
    if (running)
    {
        const float at = b >= 0.0f ? b : phaseOfEnvelope (a, period, attack.current(), hold.current(), release.current());
        if (std::abs (at - phase) > 0.001f || std::abs (a - envelope) > 0.001f)
            changed = true;
        phase = at;
        envelope = a;
    }
    return dyn::fade (dotAlpha, running ? 1.0f : 0.0f, dtSeconds) || changed;
}

void DuckIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const float depth = amount.current();
    // An amount of -48 at full ducking drops the line by 0.75 of the height, from 0.15 to 0.9; -24
    // reaches 0.525.
    const auto point = [&] (int i) {
        const float t = (float) i / 64.0f;
        return juce::Point<float> (x + (0.05f + 0.9f * t) * w, y + (0.15f + 0.75f * depth * gainAt (t * period) / -48.0f) * h);
    };
    juce::Path curve;
    curve.startNewSubPath (point (0));
    for (int i = 1; i <= 64; ++i)
        curve.lineTo (point (i));
    dyn::fillUnder (g, curve, area, accent);
    dyn::stroke (g, curve, accent, s);

    if (dotAlpha > 0.0f)
    {
        const float f = std::clamp (phase, 0.0f, 1.0f) * 64.0f;
        // Stopping at 63 keeps j + 1 on the last point: phase 1 gives f = 64, j = 63 and a
        // fraction of 1.
        const int j = dsp::clampedIndex (f, 0, 63);
        const auto a = point (j), b = point (j + 1);
        dyn::levelDot (g, a + (b - a) * (f - (float) j), s, accent, dotAlpha);
    }
}
} // namespace tolvar::ui
