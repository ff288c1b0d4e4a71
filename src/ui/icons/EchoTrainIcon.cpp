/*
 * Keeps a list of echo taps up to date and draws them as bars that flash when an onset's echo
 * arrives. Each frame, advance steps the onset detector and beat clock, lets the member move its
 * knobs, and rebuilds the taps only when something that shapes them has changed. Its result tells
 * whether the icon needs another repaint. The paint method changes nothing: it works from the
 * stored taps and the detector's clock and hits.
 */
#include "ui/icons/EchoTrainIcon.h"

#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
EchoTrainIcon::EchoTrainIcon (const ModulationEngine& engine, int slot) : tempo (&engine.getTempo())
{
    hits.listen (engine, slot);
}

void EchoTrainIcon::appendRegular (std::vector<Tap>& out, float period, float loopGain, bool pingPong,
                                   float headGain, bool secondHead)
{
    if (period <= 0.001f)
        return;
    float gain = 1.0f;
    for (int i = 1; i <= 64; ++i)
    {
        const float t = (float) i * period;
        if (t > 2.0f)
            break;
        const int side = pingPong ? ((i % 2) != 0 ? 1 : -1) : 0;
        // The first tap has the full head gain and the loop gain applies from the second on: a
        // period of 0.5 s and a loop gain of 0.5 give 1, 0.5, 0.25 and 0.125 at 0.5, 1, 1.5 and 2
        // s.
        out.push_back ({ t, std::min (gain, 1.0f) * headGain, side, secondHead });
        gain *= loopGain;
        // Tested before the head gain is applied, so both heads stop after the same number of
        // repeats for the same loop gain and period.
        if (gain < 0.02f)
            break;
    }
}

bool EchoTrainIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    hits.step (dtSeconds);
    timefx::advanceBeats (beats, tempo, hits.live, dtSeconds);
    bool changed = stepKnobs (c.value, c.mod);
    // Synced periods follow the tempo, so a new tempo rebuilds the train as a knob does.
    if (const double bpm = timefx::tempoOf (tempo); bpm != trainTempo)
    {
        trainTempo = bpm;
        changed = true;
    }
    if (! trainBuilt)
        changed = true;   // a member that did not build its train yet: the first one shows now
    if (changed)
    {
        taps = train();
        trainBuilt = true;
    }
    // An onset lights its last bar up to 2 s later and that glow lasts 0.5 s, so repainting for
    // 2.6 s covers it; a shorter time could freeze a bar while lit.
    return changed || hits.sinceNewest() < 2.6f || repeatsOnItsOwn() || wobble() > 0.0f;
}

void EchoTrainIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto pale = dyn::light (accent);
    const float wob = wobble();
    const bool pulsing = repeatsOnItsOwn();
    // The 0 for an empty train never reaches the fmod below, since the loop then has no taps to
    // visit.
    const float period = taps.empty() ? 0.0f : taps.front().delaySeconds;

    for (const auto& tap : taps)
    {
        float glow = 0.0f;
        for (const auto& hit : hits.hits)
        {
            // Time since this onset's echo reached the tap, negative while it is still on its way.
            // At an age of 0.12 s the glow is down to 0.37 of the hit's strength.
            const float age = hits.now - hit.time - tap.delaySeconds;
            if (age >= 0.0f && age < 0.5f)
                glow = std::max (glow, std::exp (-age / 0.12f) * hit.strength);
        }
        // Tap delays reach 2 s, so the added 2 keeps the dividend from going negative early on;
        // fmod would return a negative remainder and the glow would exceed its 0.6.
        if (pulsing)
            glow = std::max (glow, 0.6f * std::exp (-std::fmod (hits.now + 2.0f - tap.delaySeconds, period) / 0.12f));

        float u = 0.07f + 0.43f * tap.delaySeconds;
        if (wob > 0.0f)
            u += std::sin (3.0f * hits.now + 7.0f * tap.delaySeconds) * 0.018f * wob;
        const float bottom = tap.side == 0 ? 0.9f : 0.5f;
        // At full gain a centre bar runs from 0.9 up to 0.15; a right tap rises from the middle to
        // about 0.16 and a left one hangs down to about 0.84.
        const float top = tap.side == 0 ? 0.9f - 0.75f * tap.gain : 0.5f - 0.45f * 0.75f * tap.gain * (float) tap.side;

        juce::Path bar;
        bar.startNewSubPath (x + u * w, y + bottom * h);
        bar.lineTo (x + u * w, y + top * h);
        const auto colour = tap.secondHead || tap.side < 0 ? pale : accent;
        dyn::stroke (g, bar, dyn::withAlpha (colour, 0.45f + 0.55f * glow),
                     s * (1.0f + 0.3f * glow) * (tap.secondHead ? 0.85f : 1.0f));
    }

    if (h <= 80.0f)
    {
        juce::Path baseline;
        baseline.startNewSubPath (x + 0.05f * w, y + 0.9f * h);
        baseline.lineTo (x + 0.95f * w, y + 0.9f * h);
        dyn::stroke (g, baseline, dyn::withAlpha (accent, 0.3f), 0.5f * s);
    }
}
} // namespace tolvar::ui
