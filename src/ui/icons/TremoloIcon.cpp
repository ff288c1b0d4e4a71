/*
 * Draws a tremolo's recent gain by recomputing it from the effect's LFO shapes and smoothing time.
 * advance eases the knobs, morphs between shapes, follows the rate and polls the phase feed. paint
 * then builds one or two traces from that state, with the right end at the last published phase.
 * trace itself uses nothing but its arguments, so it keeps no history between frames.
 */
#include "ui/icons/TremoloIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/Tremolo.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Tremolo = registerIconClass<TremoloIcon> (pid::Tremolo);

    // Wraps negative phases upwards too, -0.25 to 0.75, which trace needs when it looks back past
    // phase 0.
    double fraction (double x) noexcept { return x - std::floor (x); }

    juce::Path pathOf (const TremoloIcon::Trace& gains, juce::Rectangle<float> area)
    {
        return dyn::polyline (TremoloIcon::points, [&] (int i) {
            // Gain 1 lies at 0.14 of the height and gain 0 at 0.86. The dot in paint repeats this
            // mapping and must change with it.
            return juce::Point<float> (area.getX() + area.getWidth() * (0.05f + 0.9f * (float) i / 96.0f),
                                       area.getY() + area.getHeight() * (0.14f + 0.72f * (1.0f - gains[(size_t) i])));
        });
    }
} // namespace

TremoloIcon::TremoloIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Tremolo);
    depthKnob = makeKnob (tree, engine, prefix + "depth", 0.6f);
    smoothKnob = makeKnob (tree, engine, prefix + "smooth", 0.2f);
    stereoKnob = makeKnob (tree, engine, prefix + "stereo", 0.0f);
    rateKnob = makeKnob (tree, engine, prefix + "rate", 4.0f, true);
    syncValue = RawValue::of (tree, prefix + "sync", 1.0f);
    divisionValue = RawValue::of (tree, prefix + "division", 5.0f);
    shapeValue = RawValue::of (tree, prefix + "shape", 0.0f);
    // A pointer into the engine, so the engine has to outlive the icon.
    tempo = &engine.getTempo();
    shape = ChoiceMorph::at (shapeValue.index());
    phaseFeed = LiveFeed::of (engine, slot, 0);
    // Comes last because rateHz reads the sync, division, tempo and rate members set above.
    shownHz = rateHz();
}

bool TremoloIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = depthKnob.step (c.value, c.mod, 0.001f);
    changed = smoothKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = stereoKnob.step (c.value, c.mod, 0.05f) || changed;
    changed = rateKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = shape.step (shapeValue.index(), dtSeconds, morphMs) || changed;
    // A synced rate can change with the tempo while no knob moves, so the resulting rate is
    // compared as well.
    if (const float hz = rateHz(); hz != shownHz)
    {
        shownHz = hz;
        changed = true;
    }
    phaseFeed.step();
    // The trace scrolls with the phase, so a fresh reading asks for a repaint even when the
    // settings rest.
    return changed || (phaseFeed.source != nullptr && phaseFeed.staleFrames == 0);
}

float TremoloIcon::rateHz() const noexcept
{
    return syncValue.on() ? divisionHz (divisionValue, tempo) : rateKnob.current();
}

float TremoloIcon::cyclesShown (float rate) noexcept
{
    // Grows more slowly than the rate: 1 Hz shows 1.3 cycles, 4 Hz about 2.1, and the limit of 4
    // is met near 25 Hz. The 0.01 floor keeps zero or negative rates out of the power.
    return std::clamp (1.3f * std::pow (std::max (rate, 0.01f), 0.35f), 0.6f, 4.0f);
}

void TremoloIcon::trace (Trace& out, float depth, float smooth, float rateHz, float cycles, double phase, int fromShape,
                         int toShape, float morphWeight)
{
    const float window = cycles / std::max (rateHz, 0.01f);
    const double step = (double) window / 96.0;
    const double tau = (0.5 + 29.5 * (double) smooth) / 1000.0;   // the effect's own gain smoothing
    const double follow = std::exp (-step / tau);
    // Enough points before the first visible one for the smoothing to settle.
    const int leadIn = dsp::clampedIndex (std::ceil (std::min ((double) window, 5.0 * tau) / step), 1, 96);
    double running = 0.0;
    for (int k = -leadIn; k < points; ++k)
    {
        // k = 96 lands on the phase itself and k = 0 a full window earlier; negative k reach
        // further back for the lead-in.
        const double p = fraction (phase - (double) (96 - k) * (double) cycles / 96.0);
        const float a = TremoloCore::lfoShape (fromShape, p), b = TremoloCore::lfoShape (toShape, p);
        // An LFO value of 1 leaves the gain at 1 and a value of 0 lowers it to 1 - depth, so depth
        // 0.6 dips to 0.4.
        const float target = 1.0f - depth * (1.0f - (a + (b - a) * morphWeight));
        // Seeding the first point with its target spares the smoothing a false climb from zero.
        running = k == -leadIn ? (double) target : target + (running - target) * follow;
        if (k >= 0)
            out[(size_t) k] = (float) running;
    }
}

void TremoloIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float w = dyn::strokeWidth (area.getHeight());
    const float depth = std::clamp (depthKnob.current(), 0.0f, 1.0f);
    const float smooth = std::clamp (smoothKnob.current(), 0.0f, 1.0f);
    const float stereo = stereoKnob.current();
    // Degrees become cycles: 90 gives 0.25, and negative settings give no offset.
    const float offset = stereo < 0.0f ? 0.0f : std::min (stereo, 180.0f) / 360.0f;
    const float rate = rateHz();
    const float cycles = cyclesShown (rate);
    const float m = shape.weight();

    Trace gains;
    // Fades the second trace in over the first 10 degrees, half visible at 5, so it doesn't pop
    // up.
    const float otherChannel = std::clamp (360.0f * offset / 10.0f, 0.0f, 1.0f);
    if (otherChannel > 0.0f)
    {
        trace (gains, depth, smooth, rate, cycles, (double) (phaseFeed.last + offset), shape.from, shape.to, m);
        dyn::stroke (g, pathOf (gains, area), dyn::withAlpha (dyn::light (accent), otherChannel), 0.85f * w);
    }

    // Reuses the buffer and has to run second: the dot below reads gains.back() and belongs to
    // this trace.
    trace (gains, depth, smooth, rate, cycles, (double) phaseFeed.last, shape.from, shape.to, m);
    const auto main = pathOf (gains, area);
    dyn::fillUnder (g, main, area, accent);
    dyn::stroke (g, main, accent, w);

    const float dot = 2.2f * w;
    g.setColour (accent);
    g.fillEllipse (area.getX() + 0.95f * area.getWidth() - 0.5f * dot,
                   area.getY() + area.getHeight() * (0.14f + 0.72f * (1.0f - gains.back())) - 0.5f * dot, dot, dot);
}
} // namespace tolvar::ui
