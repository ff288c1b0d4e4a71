/*
 * Animates a sine whose phase is bent by a second, slower or faster one. advance eases the three
 * knobs, then moves the shared phase on while readout 0 of the slot keeps changing; paint derives
 * the wave from the knobs and that phase without altering either. The return value of advance is
 * true if a knob or the phase moved.
 */
#include "ui/icons/FMIcon.h"

#include "ui/icons/IconBindings.h"
#include "ui/icons/WaveStrokes.h"

#include <cmath>

namespace tolvar::ui
{
FMIcon::FMIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::FM);
    rate = makeKnob (tree, engine, prefix + "rate", 110.0f, true);
    depth = makeKnob (tree, engine, prefix + "depth", 0.3f);
    spread = makeKnob (tree, engine, prefix + "spread", 0.0f);
    counter = dyn::readoutsOf (engine, slot);
    lastCounter = dyn::readoutOf (counter, 0);
}

bool FMIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = false;
    for (auto* knob : { &rate, &depth, &spread })
        changed = knob->step (c.value, c.mod, 0.001f) || changed;

    // Without a counter the value read is always 0, so the wave never starts moving.
    const float count = dyn::readoutOf (counter, 0);
    if (count == lastCounter)
    {
        // A short standstill is tolerated: after a change the wave runs on for 15 unchanged calls
        // and stops at the 16th. The starting count of 16 keeps a new icon still until the readout
        // first changes, and the cap prevents overflow.
        const int before = framesUnchanged;
        framesUnchanged = std::min (before, 999) + 1;
        if (before > 14)
            return changed;
    }
    else
    {
        framesUnchanged = 0;
    }
    lastCounter = count;
    if (depth.current() > 0.001f)
    {
        const float r = rate.current();
        // The logarithm compresses the pace: a rate of 110 gives about 1.8 turns per second. Rates
        // below 1.2 are used as they are.
        const float hz = std::min (1.2f + 0.3f * std::log10 (std::max (r, 1.0f)), r);
        // The wrap is at 1000 whole turns, so the sine shows no jump and the float keeps its
        // precision.
        phase = std::fmod (phase + hz * juce::MathConstants<float>::twoPi * dtSeconds, 6283.1855f);
        changed = true;
    }
    return changed;
}

void FMIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float s = dyn::strokeWidth (area.getHeight());
    const float index = 4.5f * std::clamp (depth.current(), 0.0f, 1.0f);
    const float shift = std::clamp (spread.current(), 0.0f, 1.0f);
    const float strength = std::clamp (shift / 0.05f, 0.0f, 1.0f);
    // From half a modulator cycle at 0.1 Hz to three at 5000 Hz (10.8197784 = ln 50000).
    const float modulatorSpan = juce::MathConstants<float>::twoPi
                                * (0.5f + 2.5f * std::log (std::max (rate.current(), 0.1f) / 0.1f) / 10.8197784f);
    const auto wave = [&] (float psi) {
        return wavestroke::wave (area, 240, [&] (float u) {
            const float t = (u - 0.05f) / 0.9f;
            // 25.13 is 8 pi, four carrier cycles across the width.
            return 0.5f - 0.36f * std::sin (index * std::sin (modulatorSpan * t - psi) + 25.1327419f * t);
        });
    };
    // The copy goes first so that the main wave covers it; it fades in over spreads from 0 to
    // 0.05.
    if (strength > 0.0f)
        dyn::stroke (g, wave (shift * juce::MathConstants<float>::pi + phase), dyn::withAlpha (dyn::light (accent), strength), 0.85f * s);
    dyn::stroke (g, wave (phase), accent, s);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_FM = registerIconClass<FMIcon> (pid::FM);
} // namespace
} // namespace tolvar::ui
