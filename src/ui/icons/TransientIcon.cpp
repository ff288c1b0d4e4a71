/*
 * Draws a fixed model envelope and, over it, the same envelope shaped by two knobs, with a glow
 * that follows the input level. advance eases the knobs, detects meters that have stopped changing
 * and derives the pulse; paint samples envelope and shaped from that state. Without meters the
 * activity stays 0, so the pulse does too and only the knobs move the picture.
 */
#include "ui/icons/TransientIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Transient = registerIconClass<TransientIcon> (pid::Transient);


    float heightOf (float level) noexcept
    {
        // Silence lies at 0.9 of the height and level 1 at about 0.49; levels from about 1.92 up
        // are held at 0.12, so a boosted peak stays inside the icon.
        return 0.9f - 0.78f * std::min (0.6f * level, 1.15f) / 1.15f;
    }
} // namespace

TransientIcon::TransientIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Transient);
    attackKnob.bind (tree, engine, prefix + "attack");
    sustainKnob.bind (tree, engine, prefix + "sustain");
    peakLevels = dyn::levelsOf (engine, slot);
}

float TransientIcon::envelope (float t) noexcept
{
    if (t < 0.18f)
        return 0.0f;
    if (t < 0.24f)
        return (t - 0.18f) / 0.06f;
    // Both pieces equal 1 at t = 0.24, so the peak has no step; by t = 1 the decay has reached
    // about 0.02.
    return std::exp (-5.0f * (t - 0.24f));
}

float TransientIcon::shaped (float t, float attack, float sustain) noexcept
{
    float db = 0.0f;
    if (t >= 0.18f && t < 0.32f)
        db = 9.0f * attack;
    else if (t >= 0.32f)
        db = 9.0f * sustain * std::min (1.0f, 6.0f * (t - 0.32f));
    const float gain = db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
    return envelope (t) * gain;
}

bool TransientIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = attackKnob.step (c.value, c.mod, 0.001f);
    changed = sustainKnob.step (c.value, c.mod, 0.001f) || changed;

    if (peakLevels != nullptr)
    {
        const float in = dyn::levelOf (peakLevels, 0);
        const float out = dyn::levelOf (peakLevels, 1);
        // Counts frames on which both readings repeat exactly; the cap holds it at 1000, so a long
        // stall can't overflow it.
        staleFrames = in == lastInput && out == lastOutput ? std::min (staleFrames, 999) + 1 : 0;
        lastInput = in;
        lastOutput = out;
        // Written as a negated comparison so that a NaN input also counts as silence.
        if (staleFrames >= 15 || ! (in > -60.0f))
            activityTarget = 0.0f;
        else
        {
            // inputDb keeps its last value in silence, so the glow goes out through the activity
            // fade alone.
            changed = dyn::approach (inputDb, in, c.mod, 0.05f) || changed;
            activityTarget = 1.0f;
        }
        changed = dyn::fade (activity, activityTarget, dtSeconds) || changed;
    }

    // -30 dB gives 0, -18 dB gives 0.5 and -6 dB or more gives 1, before the activity scales it.
    const float target = std::clamp ((inputDb + 30.0f) / 24.0f, 0.0f, 1.0f) * activity;
    if (std::abs (target - pulse) > 0.002f)
    {
        // Rises cover 60 % of the gap per frame, whatever its length; falls use the
        // slower-or-faster pace of the knob coefficient. Inside the 0.002 band the pulse rests and
        // asks for no repaint.
        pulse += (target - pulse) * (target > pulse ? 0.6f : c.value);
        return true;
    }
    return changed;
}

void TransientIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float attack = attackKnob.current(), sustain = sustainKnob.current();
    juce::Path plain, shapedPath;
    for (int i = 0; i <= 64; ++i)
    {
        const float t = (float) i / 64.0f;
        const float x = area.getX() + (0.05f + 0.9f * t) * area.getWidth();
        const juce::Point<float> a (x, area.getY() + heightOf (envelope (t)) * area.getHeight());
        const juce::Point<float> b (x, area.getY() + heightOf (shaped (t, attack, sustain)) * area.getHeight());
        if (i == 0)
        {
            plain.startNewSubPath (a);
            shapedPath.startNewSubPath (b);
        }
        else
        {
            plain.lineTo (a);
            shapedPath.lineTo (b);
        }
    }
    dyn::stroke (g, plain, dyn::withAlpha (accent, 0.3f), 0.6f * w);
    dyn::fillUnder (g, shapedPath, area, accent);
    dyn::stroke (g, shapedPath, dyn::withAlpha (accent, 0.65f + 0.35f * pulse), w * (1.0f + 0.25f * pulse));
}
} // namespace tolvar::ui
