/*
 * Draws two sine lines whose height, phase and drift come from the doubler's own detune and window
 * tables. advance() smooths the knobs, follows the style and input levels and turns the phases;
 * paint() only reads that state. Both take their cents from doubler::channelCents with the same
 * smoothed detune, which ties a line's height to its drift.
 */
#include "ui/icons/DoublerIcon.h"

#include "effects/Doubler.h"
#include "ui/icons/CurveLevelIcon.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Doubler = registerIconClass<DoublerIcon> (pid::Doubler);
}

DoublerIcon::DoublerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (detune, tree, engine, slot, pid::Doubler, "detune");
    bindKnob (delay, tree, engine, slot, pid::Doubler, "delay");
    bindKnob (mix, tree, engine, slot, pid::Doubler, "mix");
    styleValue = dyn::rawOf (tree, pid::effectPrefix (slot, pid::Doubler) + "style");
    style = dyn::choiceOf (styleValue, 0, 2, 0);
    live.live = dyn::levelsOf (engine, slot);
}

// Entries 0 to 3 of the style's row serve voice 0 and 4 to 7 the other; each pair is a start and
// the amount the spread adds to it. The mean of the two results becomes a phase with 50 ms as half
// a turn, so 25 ms gives pi / 2.
float DoublerIcon::windowPhase (int styleRow, int voice, float delayKnob) noexcept
{
    const auto& w = doubler::windows[(size_t) styleRow];
    const size_t first = voice == 0 ? 0 : 4;
    const double q = doubler::spread (delayKnob);
    const double centreMs = ((w[first] + q * w[first + 1]) + (w[first + 2] + q * w[first + 3])) / 2.0;
    return (float) (centreMs / 50.0 * juce::MathConstants<double>::twoPi * 0.5);
}

bool DoublerIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = dyn::stepAll ({ &detune, &delay, &mix }, c.value, c.mod, 0.001f);
    changed = live.step (c.mod, dtSeconds) || changed;
    if (const int s = dyn::choiceOf (styleValue, 0, 2, 0); s != style)
    {
        style = s;
        changed = true;
    }
    if (live.dotAlpha <= 0.0f)
        return changed;
    const auto cents = doubler::channelCents (detune.current(), style);
    // At full presence 9 cents turn a line by 0.6 radians a second, and negative cents turn it
    // backwards.
    for (size_t v = 0; v < phases.size(); ++v)
        phases[v] = std::fmod (phases[v] + dtSeconds * live.dotAlpha * 0.6f * (float) cents[v] / 9.0f,
                               juce::MathConstants<float>::twoPi);
    return true;
}

void DoublerIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto cents = doubler::channelCents (detune.current(), style);

    const auto voiceLine = [&] (int v) {
        const float base = 0.5f - 0.0065f * (float) cents[(size_t) v];
        const float offset = windowPhase (style, v, delay.current());
        juce::Path line;
        for (int k = 0; k <= 64; ++k)
        {
            const float p = 0.05f + 0.9f * (float) k / 64.0f;
            const juce::Point<float> point (x + p * w, y + (base - 0.22f * std::sin (7.853982f * p + offset + phases[(size_t) v])) * h);
            if (k == 0)
                line.startNewSubPath (point);
            else
                line.lineTo (point);
        }
        return line;
    };
    const float m = mix.current();
    // Modulation can carry the mix outside 0 to 1; the alpha then stays at 0.35 or 1. Voice 1 goes
    // first so that the main line lies on top.
    dyn::stroke (g, voiceLine (1), dyn::withAlpha (dyn::light (accent), m < 0.0f ? 0.35f : 0.35f + 0.65f * std::min (m, 1.0f)),
                 0.85f * s);
    dyn::stroke (g, voiceLine (0), accent, s);
}
} // namespace tolvar::ui
