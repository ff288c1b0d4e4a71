/*
 * Draws a carrier wave whose cycle count and speed follow the frequency knob, plus a second,
 * faster one once the spread rises above zero. advance() steps the knobs, the shape fade and the
 * block counter's feed, and moves the clock while that counter is fresh. paint() has wave() build
 * each path from this shared state; without a feed the clock stands still and only knob or shape
 * changes ask for a repaint.
 */
#include "ui/icons/RingModIcon.h"

#include "effects/RingMod.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_RingMod = registerIconClass<RingModIcon> (pid::RingMod);

    // The effect's counter may pause for a few frames between blocks.
    constexpr int framesPastLastBlock = 15;
} // namespace

RingModIcon::RingModIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::RingMod);
    freqKnob = makeKnob (tree, engine, prefix + "freq", 220.0f, true);
    spreadKnob = makeKnob (tree, engine, prefix + "spread", 0.0f);
    biasKnob = makeKnob (tree, engine, prefix + "bias", 0.0f);
    shapeValue = RawValue::of (tree, prefix + "shape", 0.0f);
    shape = ChoiceMorph::at (shapeValue.index());
    heartbeat = LiveFeed::of (engine, slot, 0);
}

bool RingModIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = freqKnob.step (c.value, c.mod, 0.001f);
    // The step stands left of the || so that it runs even when an earlier knob has already moved.
    changed = spreadKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = biasKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = shape.step (shapeValue.index(), dtSeconds, morphMs) || changed;
    if (heartbeat.source != nullptr)
    {
        // Read before step() changes the count, so the clock runs on for a short while after the
        // last block.
        const int quietBefore = heartbeat.staleFrames;
        heartbeat.step();
        if (heartbeat.staleFrames == 0 || quietBefore < framesPastLastBlock)
        {
            // Wrapping keeps the float fine enough to take up a single frame's time.
            clock = std::fmod (clock + dtSeconds, 1000.0f);
            return true;
        }
    }
    return changed;
}

float RingModIcon::cyclesAcross (float hz, float multiplier) noexcept
{
    // The floor of 1 keeps the logarithm from going negative: 1 Hz gives 1 cycle, 220 Hz about
    // 4.2.
    return 1.0f + 5.0f * std::log (std::max (multiplier * hz, 1.0f)) / 8.517193f;   // 6 cycles at 5 kHz
}

float RingModIcon::travelPerSecond (float hz, float multiplier) noexcept
{
    // The multiplier stays outside the logarithm, so the second wave's speed grows in full
    // proportion: 220 Hz travels about 1.07 cycles per second, and 1.6 at a multiplier of 1.5.
    return (0.35f * std::log10 (std::max (hz, 1.0f)) + 0.25f) * multiplier;
}

juce::Path RingModIcon::wave (juce::Rectangle<float> area, float multiplier) const
{
    const float hz = freqKnob.current();
    const float bias = std::clamp (biasKnob.current(), 0.0f, 1.0f);
    const float m = shape.weight();
    const double across = cyclesAcross (hz, multiplier);
    const double travelled = (double) travelPerSecond (hz, multiplier) * clock;
    return dyn::polyline (221, [&] (int i) {
        const float u = 0.05f + 0.9f * (float) i / 220.0f;
        // Counted in cycles from the left end of the wave; subtracting the travel moves the wave
        // to the right.
        const double phase = (u - 0.05) * across / 0.9 - travelled;
        const float a = RingModCore::carrier (shape.from, phase), b = RingModCore::carrier (shape.to, phase);
        // The bias squeezes the wave toward the top: at 0.5 a trough of -1 rises to 0, and at 1
        // the line is flat.
        const float level = (a + (b - a) * m) * (1.0f - bias) + bias;
        return juce::Point<float> (area.getX() + u * area.getWidth(), area.getY() + area.getHeight() * (0.5f - 0.38f * level));
    });
}

void RingModIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const float spread = std::clamp (spreadKnob.current(), 0.0f, 1.0f);
    // Fades the second wave in over the first 0.05 of spread, so 0.02 shows it at 0.4.
    const float second = std::clamp (spread / 0.05f, 0.0f, 1.0f);
    if (second > 0.0f)
        dyn::stroke (g, wave (area, std::pow (1.5f, spread)), dyn::withAlpha (dyn::light (accent), second), 0.85f * w);
    dyn::stroke (g, wave (area, 1.0f), accent, w);
}
} // namespace tolvar::ui
