/*
 * Draws one stored cycle of the valve model as a scrolling wave, with a clean sine behind it for
 * the dry share. advance() smooths the knobs, follows the live level and reruns the model through
 * runCycle() when the result would differ enough. paint() never runs the model; it reads the
 * stored samples, the phase and the current knobs.
 */
#include "ui/icons/ValveIcon.h"


#include "dsp/ClampedIndex.h"
#include "effects/Valve.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float twoPi = 6.2831855f;

    bool noisyOf (dyn::Value value) noexcept { return dyn::load (value, 0.0f) >= 0.5f; }
    float linear (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

    // A fixed pattern, the same every frame, so the line looks rough without crawling.
    float jitter (int i) noexcept
    {
        // The fractional part lies in 0..1, so the offset stays within 0.0175 of the height either
        // way. It depends on the point's index alone.
        const float v = std::abs (std::sin (12.9898f * static_cast<float> (i)) * 43758.547f);
        return (v - std::floor (v) - 0.5f) * 0.035f;
    }

    const bool tolvar_icon_registered_Valve = registerIconClass<ValveIcon> (pid::Valve);
} // namespace

ValveIcon::ValveIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : live { dyn::levelsOf (engine, slot) }
{
    const auto prefix = pid::effectPrefix (slot, pid::Valve);
    inputKnob.bind (tree, engine, prefix + "input");
    outputKnob.bind (tree, engine, prefix + "output");
    mixKnob.bind (tree, engine, prefix + "mix");
    noisyValue = dyn::rawOf (tree, prefix + "noisy");
    noisy = noisyOf (noisyValue);
    // This gives paint() samples before the first advance(). The settings are not recorded here,
    // so their out-of-range starting values make that first advance() run the model again.
    ValveEffect::cycle (0.5f, linear (gainDb (inputKnob.current())), linear (gainDb (outputKnob.current())), valveCycle.data(),
                        static_cast<int> (valveCycle.size()));
}

float ValveIcon::gainDb (float knob) noexcept
{
    return knob < 0.0f ? -15.0f : std::min (knob, 1.0f) * 30.0f - 15.0f;
}

float ValveIcon::fillStrength (float inputDb, float outputDb) noexcept
{
    // A total of -6 dB or less gives 0.22 and +30 dB gives 0.40; with both gains at 0 dB the
    // result is 0.25.
    const float j = (inputDb + outputDb + 6.0f) / 36.0f;
    return j < 0.0f ? 0.22f : 0.22f + 0.18f * std::min (j, 1.0f);
}

void ValveIcon::runCycle (float level, float inputDb, float outputDb) noexcept
{
    ValveEffect::cycle (level, linear (inputDb), linear (outputDb), valveCycle.data(), static_cast<int> (valveCycle.size()));
    // Recorded together with the samples, so that advance() compares new settings with the ones
    // these samples came from.
    cycleLevel = level;
    cycleInputDb = inputDb;
    cycleOutputDb = outputDb;
}

bool ValveIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = inputKnob.step (c.value, c.mod, 0.001f);
    changed = outputKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = mixKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = live.step (c.mod, dtSeconds) || changed;

    // The stored flag serves only to notice a change; paint() reads the parameter itself.
    const bool nowNoisy = noisyOf (noisyValue);
    changed = changed || nowNoisy != noisy;
    noisy = nowNoisy;

    // Without a live signal the level heads back to 0.5. Levels at or below -100 dB count as
    // silence, which the clamp below raises to 0.25.
    const float heard = live.dotAlpha > 0.0f ? (live.dotIn <= -100.0f ? 0.0f : linear (live.dotIn)) : 0.5f;
    const float move = (std::clamp (heard, 0.25f, 1.0f) - liveLevel) * c.value;
    // Dropping tiny moves lets the level come to rest a little short of its target, so the icon
    // can stop asking for repaints.
    if (std::abs (move) > 0.002f)
    {
        liveLevel += move;
        changed = true;
    }

    const float inputDb = gainDb (inputKnob.current()), outputDb = gainDb (outputKnob.current());
    // The comparison is with the last model run, not the last frame, so a slow drift still adds up
    // until it triggers a run.
    if (std::abs (inputDb - cycleInputDb) > 0.2f || std::abs (outputDb - cycleOutputDb) > 0.2f || std::abs (liveLevel - cycleLevel) > 0.02f)
    {
        runCycle (std::clamp (liveLevel, 0.25f, 1.0f), inputDb, outputDb);
        changed = true;
    }

    if (live.dotAlpha > 0.0f)
    {
        // The scroll slows as dotAlpha fades; at full strength a turn takes about 3.9 s. The
        // remainder keeps the phase within one turn.
        phase = std::fmod (phase + 1.6f * live.dotAlpha * dtSeconds, twoPi);
        return true;
    }
    return changed;
}

void ValveIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float width = dyn::strokeWidth (h);
    const float inputDb = gainDb (inputKnob.current()), outputDb = gainDb (outputKnob.current());
    const float mix = std::clamp (mixKnob.current(), 0.0f, 1.0f);
    const bool rough = noisyOf (noisyValue);
    const auto pxOf = [&] (int i) { return x + (0.05f + 0.9f * static_cast<float> (i) / 64.0f) * w; };

    if (mix < 0.99f)
    {
        juce::Path dry;
        for (int i = 0; i <= 64; ++i)
        {
            // 2.5 pi across the 64 steps is the same 1.25 cycles as the wet wave, and the shared
            // phase scrolls both together.
            const float py = y + (0.5f - 0.4f * std::sin (2.5f * juce::MathConstants<float>::pi * static_cast<float> (i) / 64.0f + phase)) * h;
            if (i == 0)
                dry.startNewSubPath (pxOf (i), py);
            else
                dry.lineTo (pxOf (i), py);
        }
        const auto light = dyn::light (accent);
        dyn::stroke (g, dry, dyn::withAlpha (light, 1.0f - mix), 0.85f * width);
    }

    juce::Path wet;
    for (int i = 0; i <= 64; ++i)
    {
        const float turn = 1.25f * static_cast<float> (i) / 64.0f + phase / twoPi;
        const float q = (turn - std::floor (turn)) * 48.0f;
        const int i0 = dsp::clampedIndex (q, 0, 47);
        // The wrap joins the last sample to the first: q = 47.5 blends samples 47 and 0 equally.
        const float a = valveCycle[static_cast<size_t> (i0)], b = valveCycle[static_cast<size_t> ((i0 + 1) % 48)];
        const float v = a + (b - a) * (q - static_cast<float> (i0));
        // The jitter comes after the clamp, so a rough line may pass the 0.04 and 0.96 limits
        // slightly.
        const float py = y + (std::clamp (0.5f - 0.6451613f * v, 0.04f, 0.96f) + (rough ? jitter (i) : 0.0f)) * h;
        if (i == 0)
            wet.startNewSubPath (pxOf (i), py);
        else
            wet.lineTo (pxOf (i), py);
    }

    // A copy is closed along the bottom edge, so the wave itself stays an open line for the
    // stroke.
    auto fill = wet;
    fill.lineTo (x + 0.95f * w, y + h);
    fill.lineTo (x + 0.05f * w, y + h);
    fill.closeSubPath();
    const float brightness = fillStrength (inputDb, outputDb);
    g.setGradientFill (juce::ColourGradient (dyn::withAlpha (accent, brightness), 0.0f, y, accent.withAlpha ((juce::uint8) 0), 0.0f, y + h, false));
    g.fillPath (fill);
    dyn::stroke (g, wet, accent, width);
}
} // namespace tolvar::ui
