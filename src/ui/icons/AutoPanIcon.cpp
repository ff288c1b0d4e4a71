/*
 * Draws the pan position as a dot with six fading dots behind it. The constructor binds one slot's
 * knobs and settings; advance() moves the knobs, the shape morph and the phase on and reports
 * whether the picture changed. paint() changes no state: it works out each dot from the stored
 * phase and rate and the current settings, through panAt() or, with the voicing on, veerixAt().
 */
#include "ui/icons/AutoPanIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/Tremolo.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/ModIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Uses floor, not truncation, so a phase before zero wraps into the cycle: -0.25 gives 0.75.
    double fraction (double phase) noexcept
    {
        return phase - std::floor (phase);
    }

    // The effect's LFO shapes, 0 .. 1; all but Saw Up start at 1.
    double shapeAt (int shape, double phase) noexcept
    {
        // Any value not listed, 0 among them, gives the cosine.
        switch (shape)
        {
            case 1: return phase < 0.5 ? 1.0 - 2.0 * phase : 2.0 * phase - 1.0;
            case 2: return phase < 0.5 ? 1.0 : 0.0;
            case 3: return phase;
            case 4: return 1.0 - phase;
            default: return 0.5 + 0.5 * std::cos (juce::MathConstants<double>::twoPi * phase);
        }
    }

    constexpr float trailSpacingSeconds = 0.025f;
} // namespace

AutoPanIcon::AutoPanIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::AutoPan);
    depth = makeKnob (tree, engine, prefix + "depth", 0.8f);
    smooth = makeKnob (tree, engine, prefix + "smooth", 0.2f);
    rate = makeKnob (tree, engine, prefix + "rate", 4.0f, true);
    sync = RawValue::of (tree, prefix + "sync", 1.0f);
    division = RawValue::of (tree, prefix + "division", 11.0f);
    shape = RawValue::of (tree, prefix + "shape");
    voicing = RawValue::of (tree, prefix + "voicing");
    morph = RawValue::of (tree, prefix + "morph", 1.0f);
    offset = RawValue::of (tree, prefix + "offset");
    width = RawValue::of (tree, prefix + "width", 1.0f);
    direction = RawValue::of (tree, prefix + "direction");
    steps = RawValue::of (tree, prefix + "steps");
    pattern = RawValue::of (tree, prefix + "pattern");
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = RawValue::of (tree, prefix + "pt" + juce::String ((int) i + 1));
    tempo = &engine.getTempo();
    // Equal shapes and a morphProgress of 1 mean no morph runs at the start.
    previousShape = currentShape = shape.index();
    livePhase = LiveFeed::of (engine, slot, 0);
    // Gives paint() a rate before the first advance(); needs sync, division, rate and tempo bound
    // above.
    shownHz = rateHz();
}

// The cycle rate the picture shows: the knob's, or the synced division's at the host tempo.
float AutoPanIcon::rateHz() const
{
    return sync.on() ? divisionHz (division, tempo) : rate.current();
}

bool AutoPanIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = false;
    // The step stands left of the || so that each knob moves even when an earlier one has already
    // changed.
    for (auto* knob : { &depth, &smooth, &rate })
        changed = knob->step (c.value, c.mod, 0.001f) || changed;

    const int s = shape.index();
    const bool shapeChanged = s != currentShape;
    if (shapeChanged)
    {
        // A morph less than half done is dropped: the new one starts from where it began.
        if (morphProgress >= 0.5f)
            previousShape = currentShape;
        // For example, going from shape 0 to 1 and then to 2: at progress 0.3 the new morph runs
        // from 0 to 2, at 0.7 from 1 to 2.
        currentShape = s;
        morphProgress = 0.0f;
    }
    if (shapeChanged || morphProgress < 1.0f)
    {
        morphProgress = std::min (1.0f, morphProgress + 1000.0f * dtSeconds / std::max (morphMs, 1.0f));
        changed = true;
    }

    // Absent settings count as 0 here, whatever their fallback.
    const auto present = [] (const RawValue& v) { return v.value != nullptr ? v.get() : 0.0f; };
    // Filled in order: settings at 0 to 6, points at 7 to 22, the rate at 23. A setting added to
    // the loop needs numSettings raised too, or the last write runs past the array.
    std::array<float, numSettings> now {};
    size_t i = 0;
    for (const auto* v : { &voicing, &morph, &offset, &width, &direction, &steps, &pattern })
        now[i++] = present (*v);
    for (const auto& point : points)
        now[i++] = present (point);
    // Also stores the rate for paint(), so a tempo change under sync causes a redraw.
    now[i] = shownHz = rateHz();
    if (now != shownSettings)
    {
        shownSettings = now;
        changed = true;
    }

    const float before = livePhase.last;
    if (livePhase.step() != before && livePhase.source != nullptr)
        changed = true;
    return changed;
}

// Rebuilds the smoothed value from scratch by running a one-pole filter over 24 steps of the
// recent LFO, so the result depends on the arguments alone and any past phase can be asked for. A
// smooth of 0.2 gives a tau of 6.4 ms, a window of 32 ms and a k of about 0.81.
float AutoPanIcon::panAt (float depth, float smooth, float rate, double phase, int fromShape, int toShape, float morph)
{
    constexpr int taps = 24;
    const float tau = (smooth * 29.5f + 0.5f) * 0.001f;
    const float window = std::min (5.0f * tau, 0.2f);
    const float k = std::exp (-(window / (float) taps) / tau);
    // The window in LFO cycles: 2 Hz over 32 ms is 0.064.
    const double span = (double) rate * (double) window;
    // Tap 0 is the asked phase and tap 24 the oldest. The shapes are blended before scaling: from
    // 1 to 0 at morph 0.25 gives 0.75, which becomes half the depth.
    const auto valueAt = [&] (int j) {
        const double p = fraction (phase - span * j / taps);
        const auto from = (float) shapeAt (fromShape, p), to = (float) shapeAt (toShape, p);
        return (((to - from) * morph + from) * 2.0f - 1.0f) * depth;
    };
    // Starting from the oldest tap instead of 0 avoids a pull towards the centre; a constant input
    // comes out unchanged.
    float y = valueAt (taps);
    for (int j = taps - 1; j >= 0; --j)
    {
        const float v = valueAt (j);
        y = (y - v) * k + v;
    }
    return y;
}

float AutoPanIcon::veerixAt (double phase) const
{
    if (pattern.on())
    {
        // Phase 0.28125 gives q 4.5, so the result lies halfway between points 5 and 6. The cosine
        // eases between neighbours, and the last point leads back to the first.
        const double q = fraction (phase) * 16.0;
        const int i = dsp::clampedIndex (q, 0, 15);
        const auto t = (float) (q - i);
        const float a = points[(size_t) i].get(), b = points[(size_t) ((i + 1) % 16)].get();
        const float u = a + (b - a) * 0.5f * (1.0f - std::cos (juce::MathConstants<float>::pi * t));
        return std::clamp (u * width.get() + offset.get(), -1.0f, 1.0f);
    }
    return Tremolo::veerixPan (phase, steps.index(), direction.index(), morph.get(), width.get(), offset.get());
}

void AutoPanIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    const auto light = dyn::light (accent);
    const auto at = [&] (float u, float v) { return juce::Point<float> (x + u * w, y + v * h); };

    const float reach = std::clamp (depth.current(), 0.0f, 1.0f);
    float hz = shownHz;

    modicon::segment (g, at (0.08f, 0.6f), at (0.92f, 0.6f), dyn::withAlpha (accent, 0.45f), 0.7f * s);
    for (float u : { 0.08f, 0.92f })
        modicon::segment (g, at (u, 0.42f), at (u, 0.78f), dyn::withAlpha (accent, 0.8f), 0.8f * s);
    // At full depth the ticks stand at 0.1 and 0.9, just inside the posts.
    for (float sign : { -1.0f, 1.0f })
    {
        const float u = 0.5f + sign * 0.4f * reach;
        modicon::segment (g, at (u, 0.52f), at (u, 0.68f), dyn::withAlpha (light, 0.35f), 0.6f * s);
    }

    const bool veerix = voicing.on();
    if (veerix)
    {
        const int n = steps.index(), dir = direction.index();
        // Steps in one cycle: 4 steps with direction 0 count 6, there and back without repeating
        // the ends, and 4 otherwise. Fewer than 2 steps count as 1, which also avoids dividing by
        // 0.
        const float perCycle = pattern.on() || n < 2 ? 1.0f : (float) (dir != 0 ? n : 2 * n - 2);
        hz /= perCycle;
    }
    // Smoothstep, slow at both ends of the morph: 0.25 becomes about 0.16.
    const float p = morphProgress, eased = (3.0f - 2.0f * p) * p * p;
    const float smoothing = std::clamp (smooth.current(), 0.0f, 1.0f);
    const auto positionAt = [&] (double phase) {
        return veerix ? veerixAt (phase) : panAt (reach, smoothing, hz, phase, previousShape, currentShape, eased);
    };
    const auto dot = [&] (float v, float radius, juce::Colour colour) {
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (at (0.5f + 0.4f * v, 0.6f)));
    };
    // Drawn oldest first, from 0.15 s back, so newer dots lie on top. The past positions are
    // worked out from the current settings; no history is kept.
    for (int n = 6; n >= 1; --n)
    {
        const double phase = (double) livePhase.last - (double) (hz * (float) n * trailSpacingSeconds);
        dot (positionAt (phase), (1.0f - 0.1f * (float) n) * 1.6f * s, dyn::withAlpha (light, (1.0f - (float) n / 7.0f) * 0.25f));
    }
    dot (positionAt ((double) livePhase.last), 1.7f * s, accent);
}

namespace
{
    // Registration happens as a side effect of initialising this constant, which nothing reads.
    [[maybe_unused]] const bool tolvar_icon_registered_AutoPan = registerIconClass<AutoPanIcon> (pid::AutoPan);
} // namespace
} // namespace tolvar::ui
