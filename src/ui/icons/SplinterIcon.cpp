/*
 * Turns the splinter knobs into a row of up to six slanted strokes and lights those sounding at
 * the current time since the last onset. settings() converts knobs and switches to cents and
 * milliseconds, and shards() lays the strokes out from that alone. advance() steps the knobs
 * first, then stores the lit strokes as bits in litMask; paint() builds the list again and reads
 * the bits by index, so both must use the same layout.
 */
#include "ui/icons/SplinterIcon.h"

#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
    // The recycle knob gets a coarser snap than the pitch and time knobs.
    constexpr float timeSnap = 0.0005f, recycleSnap = 0.002f;

    float unit (const dyn::Knob& knob) noexcept { return std::clamp (knob.current(), 0.0f, 1.0f); }

    // 0 to 20 s on an exponential scale.
    float freeMs (float knob) noexcept { return (std::pow (200001.0f, knob) - 1.0f) * 0.1f; }

    // Onto the strip, 0.08 to 0.95 of the width.
    float across (float t) noexcept { return t < 0.0f ? 0.08f : 0.08f + 0.87f * std::min (t, 1.0f); }
} // namespace

SplinterIcon::SplinterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : tempo (&engine.getTempo())
{
    const auto prefix = pid::effectPrefix (slot, pid::Splinter);
    pitchKnob.bind (tree, engine, prefix + "pitch");
    spliceKnob.bind (tree, engine, prefix + "splice");
    delayKnob.bind (tree, engine, prefix + "delay");
    recycleKnob.bind (tree, engine, prefix + "recycle");
    reverseValue = RawValue::of (tree, prefix + "reverse");
    syncValue = RawValue::of (tree, prefix + "sync");
    // Seeded from the live switches, so the first advance does not take their starting state for a
    // change.
    shownReverse = reverseValue.on();
    shownSync = syncValue.on();
    hits.listen (engine, slot);
}

SplinterIcon::Settings SplinterIcon::settings() const noexcept
{
    Settings s {};
    // The middle of the knob is no shift; the ends are three octaves down and up.
    s.cents = 7200.0f * unit (pitchKnob) - 3600.0f;
    if (syncValue.on())
    {
        // Four beats in milliseconds: 2000 at a tempo of 120.
        const auto bar = (float) (240000.0 / dyn::tempoOf (tempo));
        const int i = dsp::roundedIndex (6.0f * unit (spliceKnob), 0, 6);
        const int j = dsp::roundedIndex (7.0f * unit (delayKnob), 0, 7);
        // Index 0 is 1/64 of a bar and 6 a whole bar: 31.25 ms to 2000 ms at 120. The delay has
        // one more step, because its index 0 means no delay.
        s.spliceMs = bar / std::exp2 ((float) (6 - i));
        s.delayMs = j == 0 ? 0.0f : bar / std::exp2 ((float) (7 - j));
    }
    else
    {
        s.spliceMs = freeMs (unit (spliceKnob));
        s.delayMs = freeMs (unit (delayKnob));
    }
    s.recycle = recycleKnob.current();
    s.reverse = reverseValue.on();
    return s;
}

std::vector<SplinterIcon::Shard> SplinterIcon::shards (const Settings& s)
{
    // In seconds. A splice of 100 ms and a delay of 200 ms give a period of 0.25, a half of 0.05
    // and a window of 1.612. The 6 in the window matches maxShards, so all passes fit on the
    // strip.
    const float period = (std::max (s.delayMs, 10.0f) + 0.5f * s.spliceMs) * 0.001f;
    const float half = s.spliceMs * 0.0005f;
    const float window = std::max ((6.0f * period + half) * 1.04f, 0.05f);
    const float feedback = std::clamp (s.recycle, 0.0f, 1.0f);

    std::vector<Shard> out;
    out.reserve (maxShards);
    float weight = 1.0f;
    for (int pass = 1; pass <= maxShards; ++pass)
    {
        Shard shard {};
        shard.centre = (float) pass * period;
        shard.half = half;
        float a = across ((shard.centre - half) / window), b = across ((shard.centre + half) / window);
        // Short splices are widened about their middle to 0.09 of the width, so that they stay
        // visible.
        if (b - a < 0.09f)
        {
            const float middle = 0.5f * (a + b);
            a = middle - 0.045f;
            b = middle + 0.045f;
        }
        shard.x0 = std::max (a, 0.06f);
        shard.x1 = std::min (b, 0.95f);
        // Higher pitch is drawn higher, rising to the right.
        const float octaves = (float) pass * s.cents / 1200.0f;
        // One octave up puts the first pass at 0.465 and the second at 0.38; the clamp keeps
        // distant passes between 0.24 and 0.76.
        const float height = std::clamp (octaves < -4.0f ? 0.89f : 0.55f - 0.085f * std::min (octaves, 4.0f), 0.24f, 0.76f);
        const float slope = 0.1f * std::tanh (octaves / 1.5f);
        shard.y0 = height + slope;
        shard.y1 = height - slope;
        shard.weight = weight;
        out.push_back (shard);
        weight *= feedback;
        // Tested after the push, so there is always at least one shard. A recycle of 0.5 gives
        // five: the next weight would be 0.031.
        if (weight <= 0.04f)
            break;
    }
    return out;
}

bool SplinterIcon::advance (float dt)
{
    const auto c = coefficients (dt);
    // Each step call comes before the || so that no knob is skipped once another has moved.
    bool knobsMoved = pitchKnob.step (c.value, c.mod, timeSnap);
    knobsMoved = spliceKnob.step (c.value, c.mod, timeSnap) || knobsMoved;
    knobsMoved = delayKnob.step (c.value, c.mod, timeSnap) || knobsMoved;
    knobsMoved = recycleKnob.step (c.value, c.mod, recycleSnap) || knobsMoved;
    const bool reverse = reverseValue.on(), sync = syncValue.on();
    knobsMoved = knobsMoved || reverse != shownReverse || sync != shownSync;
    shownReverse = reverse;
    shownSync = sync;
    if (hits.step (dt))
        lastOnset = hits.now;

    const float age = hits.now - lastOnset;
    std::uint32_t mask = 0;
    const auto list = shards (settings());
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].centre - list[k].half <= age && age <= list[k].centre + list[k].half)
            mask |= 1u << k;
    // litMask starts with all 32 bits set, which six shards can never produce, so the first
    // advance always asks for a repaint.
    if (mask != litMask)
    {
        litMask = mask;
        return true;
    }
    return knobsMoved;
}

void SplinterIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const auto at = [&area] (float fx, float fy) {
        return juce::Point<float> (area.getX() + fx * area.getWidth(), area.getY() + fy * area.getHeight());
    };
    const auto line = [&g] (juce::Point<float> from, juce::Point<float> to, juce::Colour colour, float width) {
        juce::Path path;
        path.startNewSubPath (from);
        path.lineTo (to);
        dyn::stroke (g, path, colour, width);
    };

    line (at (0.05f, 0.9f), at (0.95f, 0.9f), dyn::withAlpha (accent, 0.25f), 0.5f * w);

    const auto s = settings();
    const auto list = shards (s);
    for (size_t k = 0; k < list.size(); ++k)
    {
        const auto& shard = list[k];
        const bool lit = (litMask >> k) & 1u;
        const auto colour = dyn::withAlpha (accent, (0.3f + 0.7f * shard.weight) * (lit ? 1.0f : 0.55f));
        const auto left = at (shard.x0, shard.y0), right = at (shard.x1, shard.y1);
        line (left, right, colour, w);
        const float d = 1.9f * w;
        // The dot marks the end where the stroke starts: the left one, or the right one in
        // reverse.
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (s.reverse ? right : left));
    }
}

namespace
{
    const bool tolvar_icon_registered_Splinter = registerIconClass<SplinterIcon> (pid::Splinter);
} // namespace
} // namespace tolvar::ui
