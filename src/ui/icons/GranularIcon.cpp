/*
 * Draws a cloud of grains from a fixed pool used as a ring. advance steps the detector and knobs,
 * then spawns grains while there is sound or freeze is on, stamping each with the detector's
 * clock; paint works out each grain's age from that same clock. Position, height and direction are
 * fixed at birth, while length, tilt and lifetime follow the knobs even for grains already on
 * screen.
 */
#include "ui/icons/GranularIcon.h"

#include "ui/icons/CurveLevelIcon.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Granular = registerIconClass<GranularIcon> (pid::Granular);
}

GranularIcon::GranularIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : SeededIcon (7)
{
    bindKnob (size, tree, engine, slot, pid::Granular, "size");
    bindKnob (density, tree, engine, slot, pid::Granular, "density");
    bindKnob (delay, tree, engine, slot, pid::Granular, "delay");
    bindKnob (spray, tree, engine, slot, pid::Granular, "spray");
    bindKnob (pitch, tree, engine, slot, pid::Granular, "pitch");
    bindKnob (reverse, tree, engine, slot, pid::Granular, "reverse");
    freeze = dyn::rawOf (tree, pid::effectPrefix (slot, pid::Granular) + "freeze");
    hits.listen (engine, slot);
}

float GranularIcon::lifeSeconds() const noexcept
{
    return std::max (0.001f * size.current(), 0.3f);
}

bool GranularIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // The clock moves first, so that grains born below carry this frame's time.
    hits.step (dtSeconds);
    const bool changed = size.step (c.value, c.mod, 0.1f) | density.step (c.value, c.mod, 0.05f)
                       | delay.step (c.value, c.mod, 0.5f) | spray.step (c.value, c.mod, 0.5f)
                       | pitch.step (c.value, c.mod, 0.01f) | reverse.step (c.value, c.mod, 0.001f);

    if (dyn::isOn (freeze) || (hits.live && hits.loudness > 0.1f))
    {
        // More grains in a frame than the pool holds would only replace each other; a huge or
        // infinite density must not spin here, nor a NaN stop the spawning for good.
        const float credit = spawnCredit + std::max (density.current(), 1.0f) * dtSeconds;
        // The order of the comparisons matters: a NaN fails both and resets the credit to 0, while
        // infinity ends at 160. Fractions carry over, so a density of 20 at 60 frames a second
        // spawns on about every third frame.
        spawnCredit = credit < (float) poolSize ? credit : credit >= (float) poolSize ? (float) poolSize : 0.0f;
        while (spawnCredit >= 1.0f)
        {
            spawnCredit -= 1.0f;
            const float r1 = random.nextFloat(), r2 = random.nextFloat(), r3 = random.nextFloat();
            // Spray spreads the delay evenly to both sides: with a delay of 100 ms and a spray of
            // 200 ms, positions run from -0.1 to 0.3 s. A reverse of 0 never flips a grain and 1
            // always does, as the draw stays below 1.
            grains[(size_t) next] = { hits.now, ((2.0f * r1 - 1.0f) * spray.current() + delay.current()) * 0.001f,
                                      0.2f + 0.6f * r2, reverse.current() > r3 };
            next = (next + 1) % poolSize;
        }
    }

    const float life = lifeSeconds();
    // A living grain fades from frame to frame, so the icon must keep repainting even when no knob
    // moves.
    for (const auto& grain : grains)
        if (hits.now - grain.birth < life)
            return true;
    return changed;
}

void GranularIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto at = [&] (float u, float v) { return juce::Point<float> (x + u * w, y + v * h); };

    juce::Path baseline;
    baseline.startNewSubPath (at (0.05f, 0.9f));
    baseline.lineTo (at (0.95f, 0.9f));
    dyn::stroke (g, baseline, dyn::withAlpha (accent, 0.25f), 0.5f * s);

    const float life = lifeSeconds();
    // The axis is 0.9 wide for 2 seconds, so a 500 ms grain is 0.225 long; the minimum keeps short
    // grains visible.
    const float length = std::max (0.5f * 0.9f * 0.001f * size.current(), 0.06f);
    const float tilt = pitch.current() * 0.25f / 24.0f;   // 24 semitones lift a grain by a quarter
    const auto pale = dyn::light (accent);
    for (const auto& grain : grains)
    {
        const float age = (hits.now - grain.birth) / life;
        // Written as a negated range test so that a NaN age is skipped too.
        if (! (age >= 0.0f && age <= 1.0f))
            continue;
        // A delay of 1 s lands at 0.5; negative delays and those beyond 2 s are pinned to the ends
        // of the axis.
        const float u0 = grain.position < 0.0f ? 0.05f : 0.05f + 0.9f * std::min (0.5f * grain.position, 1.0f);
        const float u1 = std::clamp (grain.reversed ? u0 - length : u0 + length, 0.05f, 0.95f);
        juce::Path stroke;
        stroke.startNewSubPath (at (u0, grain.height));
        stroke.lineTo (at (u1, grain.height - tilt));
        dyn::stroke (g, stroke, dyn::withAlpha (grain.reversed ? pale : accent, std::sin (juce::MathConstants<float>::pi * age)),
                     s);
    }
}
} // namespace tolvar::ui
