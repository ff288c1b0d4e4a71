/*
 * Draws the recent past of the delay sweep, newest at the right. advance eases the knobs, takes
 * the next live phase and caches the rate in shownHz; paint reads that stored state and changes
 * none of it. The rate decides how many cycles fit across the icon, and the live phase scrolls
 * them.
 */
#include "ui/icons/ChorusIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/WaveStrokes.h"

#include <cmath>

namespace tolvar::ui
{
ChorusIcon::ChorusIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Chorus);
    depth = makeKnob (tree, engine, prefix + "depth", 0.4f);
    stereo = makeKnob (tree, engine, prefix + "stereo", 90.0f);
    rate = makeKnob (tree, engine, prefix + "rate", 1.2f, true);
    sync = RawValue::of (tree, prefix + "sync");
    division = RawValue::of (tree, prefix + "division");
    tempo = &engine.getTempo();
    livePhase = LiveFeed::of (engine, slot, 0);
    // Must follow the bindings above, which rateHz reads.
    shownHz = rateHz();
}

// The LFO rate the picture shows: the knob's, or the synced division's at the host tempo.
float ChorusIcon::rateHz() const
{
    return sync.on() ? std::clamp (divisionHz (division, tempo), 0.05f, 12.0f) : rate.current();
}

bool ChorusIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = depth.step (c.value, c.mod, 0.001f);
    changed = stereo.step (c.value, c.mod, 0.05f) || changed;
    changed = rate.step (c.value, c.mod, 0.001f) || changed;
    // Catches a change of tempo, sync or division that moves no knob.
    if (const float hz = rateHz(); hz != shownHz)
    {
        shownHz = hz;
        changed = true;
    }
    const float before = livePhase.last;
    // step comes first in the chain, so it runs on every frame; without a source its result does
    // not count as a change.
    return (livePhase.step() != before && livePhase.source != nullptr) || changed;
}

void ChorusIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float s = dyn::strokeWidth (area.getHeight());
    // A depth of 0.4 gives a swing of 3.2, full depth 8.
    const float swing = std::clamp (depth.current(), 0.0f, 1.0f) * 0.8f * 10.0f;
    const float hz = shownHz;
    // Grows more slowly than the rate: 1 Hz shows 1.3 cycles and 12 Hz about 3.1.
    const float cycles = std::clamp (1.3f * std::pow (std::max (hz, 0.01f), 0.35f), 0.6f, 4.0f);
    const float span = juce::MathConstants<float>::twoPi * cycles;
    // A delay of 12 swinging by the depth, never below 1; a swing of 8 fills 0.38 of the height.
    const auto level = [swing] (float theta) {
        return 0.5f + (std::max (12.0f + swing * std::sin (theta - juce::MathConstants<float>::pi), 1.0f) - 12.0f) * -0.38f * 0.125f;
    };
    const auto voice = [&] (float delta) {
        // At u = 0.95 the phase is the live one, and toward the left edge it goes back by span.
        return wavestroke::wave (area, 96, [&] (float u) { return level (livePhase.last + delta - (0.95f - u) / 0.9f * span); });
    };

    const float angle = std::clamp (stereo.current(), 0.0f, 180.0f) * juce::MathConstants<float>::pi / 180.0f;
    // 0.17453292 is 10 degrees in radians, so the second voice fades in over that first stretch: 5
    // degrees gives 0.5.
    const float strength = std::clamp (angle / 0.17453292f, 0.0f, 1.0f);
    if (strength > 0.0f)
        dyn::stroke (g, voice (angle), dyn::withAlpha (dyn::light (accent), strength), 0.85f * s);
    dyn::stroke (g, voice (0.0f), accent, s);
    g.setColour (accent);
    const juce::Point<float> head { area.getX() + 0.95f * area.getWidth(), area.getY() + level (livePhase.last) * area.getHeight() };
    g.fillEllipse (juce::Rectangle<float> (2.2f * s, 2.2f * s).withCentre (head));
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Chorus = registerIconClass<ChorusIcon> (pid::Chorus);
} // namespace
} // namespace tolvar::ui
