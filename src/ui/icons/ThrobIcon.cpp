/*
 * Draws the gain of the last few cycles with the newest phase at the right. advance() steps the
 * knobs, the two morphs and the published phase and rate, and compares the custom steps with those
 * last shown. paint() takes one snapshot of the steps and passes it to trace(), which samples
 * gain() at the places tracePositions() picks. gain() in turn blends levelOf() across shapes and
 * between smooth and stepped.
 */
#include "ui/icons/ThrobIcon.h"

#include "dsp/ClampedIndex.h"
#include "effects/Throb.h"
#include "effects/ThrobFills.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
    constexpr float depthSnap = 0.001f, widthSnap = 0.01f;

    // Gain 1 at 14 % of the height, gain 0 at 86 %.
    float heightOf (float gain) noexcept { return 0.14f + 0.72f * (1.0f - gain); }
} // namespace

ThrobIcon::ThrobIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Throb);
    depthKnob = makeKnob (tree, engine, prefix + "depth", 0.8f);
    widthKnob = makeKnob (tree, engine, prefix + "width", 0.0f);
    shapeValue = RawValue::of (tree, prefix + "shape", 12.0f);
    cstepValue = RawValue::of (tree, prefix + "cstep");
    cpointsValue = RawValue::of (tree, prefix + "cpoints");
    // Looks the parameters up once and keeps the pointers, so steps() can read up to 256 levels
    // per frame without building names. A missing parameter gives null, which steps() reads as
    // level 1.
    for (int i = 0; i < maxSteps; ++i)
        stepValues[(size_t) i] = tree.getRawParameterValue (prefix + "c" + juce::String (i));
    shapeMorph = ChoiceMorph::at (shapeValue.index());
    // The switch is treated as a choice of 0 or 1, so turning it cross-fades as a change of shape
    // does.
    steppedMorph = ChoiceMorph::at (cstepValue.on() ? 1 : 0);
    phaseFeed = LiveFeed::of (engine, slot, 0);
    rateFeed = LiveFeed::of (engine, slot, 1);
    shownSteps = steps();
}

bool ThrobIcon::advance (float dt)
{
    const auto c = coefficients (dt);
    bool changed = depthKnob.step (c.value, c.mod, depthSnap);
    changed = widthKnob.step (c.value, c.mod, widthSnap) || changed;
    changed = shapeMorph.step (shapeValue.index(), dt, morphMs) || changed;
    changed = steppedMorph.step (cstepValue.on() ? 1 : 0, dt, morphMs) || changed;
    // The old phase has to be kept before step() replaces it, for the comparison at the end.
    const float before = phaseFeed.last;
    const float phase = phaseFeed.step();
    rateFeed.step();
    // Asked after the shape morph has stepped; it holds while either end of the morph is the
    // custom pattern.
    if (isCustom())
    {
        // The custom pattern is drawn step by step, so a new step count or level repaints.
        const auto now = steps();
        // Only the first count levels are compared, since steps() leaves the rest unset. The count
        // is tested first, so both sides hold that many levels.
        if (now.count != shownSteps.count || ! std::equal (now.levels.begin(), now.levels.begin() + now.count, shownSteps.levels.begin()))
        {
            shownSteps = now;
            changed = true;
        }
    }
    return changed || (phaseFeed.source != nullptr && phase != before);
}

ThrobIcon::Steps ThrobIcon::steps() const noexcept
{
    // The levels aren't initialised here: entries from count upwards hold no value, and readers
    // have to stay below count.
    Steps s;
    const int choice = std::clamp (cpointsValue.index(), 0, (int) ThrobEffect::customCounts.size() - 1);
    s.count = ThrobEffect::customCounts[(size_t) choice];
    for (int i = 0; i < s.count; ++i)
    {
        const auto* value = stepValues[(size_t) i];
        s.levels[(size_t) i] = value != nullptr ? value->load (std::memory_order_relaxed) : 1.0f;
    }
    return s;
}

float ThrobIcon::levelOf (int shape, bool stepped, double phase, const Steps& s) noexcept
{
    // Wraps a phase of any size or sign into one cycle: 2.25 gives 0.25 and -0.25 gives 0.75.
    const double f = phase - std::floor (phase);
    if (shape < numShapes)
    {
        const auto& row = throb::shapes[std::max (shape, 0)];
        const double x = 256.0 * f;
        const int i = dsp::clampedIndex (x, 0, 255);
        const float t = (float) (x - i);
        // Interpolates linearly between neighbouring table entries, with entry 255 leading back to
        // entry 0 so that the cycle closes. A phase of 0.25 lands on entry 64 exactly.
        const float a = row[i % 256], b = row[(i + 1) % 256];
        return a + (b - a) * t;
    }
    const int n = std::clamp (s.count, 2, maxSteps);
    const double x = n * f;
    const int i = dsp::clampedIndex (x, 0, n - 1);
    float t = (float) (x - i);
    // A t of 0.9375 gives 0.5, halfway up the ramp.
    if (stepped)
        t = std::clamp ((t - 0.875f) * 8.0f, 0.0f, 1.0f);   // hold for seven eighths, then ramp
    // The last step leads back to the first, as in the table.
    const float a = s.levels[(size_t) (i % n)], b = s.levels[(size_t) ((i + 1) % n)];
    return std::clamp (a + (b - a) * t, 0.0f, 1.0f);
}

float ThrobIcon::gain (double phase, const Steps& s, float depth) const noexcept
{
    const auto level = [&] (int shape) {
        const float from = levelOf (shape, steppedMorph.from == 1, phase, s);
        // With both ends the same, the second evaluation would only repeat the first.
        if (steppedMorph.from == steppedMorph.to)
            return from;
        const float to = levelOf (shape, steppedMorph.to == 1, phase, s);
        return from + (to - from) * steppedMorph.weight();
    };
    // The smooth or stepped blend happens inside level(), then the shapes are blended, so both
    // morphs can run at once.
    const float a = level (shapeMorph.from);
    const float shape = a + (level (shapeMorph.to) - a) * shapeMorph.weight();
    // Depth scales the distance from full gain: a shape of 0.25 at depth 0.8 gives 1 - 0.75 * 0.8
    // = 0.4, and depth 0 gives a flat 1.
    return 1.0f - (1.0f - shape) * depth;
}

float ThrobIcon::cyclesShown (float rate) noexcept
{
    const float r = rate > 0.0f ? rate : 2.0f;
    // Faster rates show more cycles, but less than in proportion: 2 per second gives about 1.66
    // cycles. The limits take hold near 0.1 and 25 per second.
    return std::clamp (1.3f * std::pow (std::max (r, 0.01f), 0.35f), 0.6f, 4.0f);
}

std::vector<float> ThrobIcon::tracePositions (double phase, float cycles, int stepCount) const
{
    std::vector<float> q;
    q.reserve (97);
    for (int i = 0; i <= 96; ++i)
        q.push_back (0.05f + 0.9f * (float) i / 96.0f);
    if (isCustom())
    {
        // Every step edge and ramp start inside the window, so the steps stay sharp.
        const double n = std::clamp (stepCount, 2, maxSteps);
        // An eighth of a step, matching the ramp that levelOf() starts at 0.875; a purely smooth
        // pattern needs no ramp start.
        const double e = steppedMorph.from == 1 || steppedMorph.to == 1 ? 0.125 : 0.0;
        const auto add = [&] (double at) {
            // Turns a step number into an x fraction, the inverse of the mapping in trace(). With
            // 4 steps, phase 1 and 2 cycles shown, edge 2 is half a cycle old and lands at 0.725.
            const auto x = (float) (0.95 - 0.9 * (phase - at / n) / cycles);
            // The strict limits drop edges outside the window; the grid already holds both ends.
            if (x > 0.05f && x < 0.95f)
                q.push_back (x);
        };
        const auto first = dsp::floorCount ((phase - cycles) * n);
        // Goes one step past the newest edge, because a ramp start lies before its edge and can be
        // in view while the edge is not.
        const auto last = dsp::floorCount (std::ceil (phase * n)) + 1;
        for (auto j = first; j <= last; ++j)
        {
            add ((double) j);
            add ((double) j - e);
        }
        // Edges were appended after the grid; unsorted, the path would run back to the left.
        std::sort (q.begin(), q.end());
    }
    return q;
}

juce::Path ThrobIcon::trace (juce::Rectangle<float> area, double phase, float cycles, const Steps& s, float depth) const
{
    juce::Path path;
    bool first = true;
    for (float q : tracePositions (phase, cycles, s.count))
    {
        // The newest phase sits at 0.95 and the left end, 0.05, is older by the full number of
        // cycles.
        const double at = phase - (0.95 - q) * cycles / 0.9;
        const juce::Point<float> p (area.getX() + area.getWidth() * q,
                                    area.getY() + area.getHeight() * heightOf (gain (at, s, depth)));
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    return path;
}

void ThrobIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float u = dyn::strokeWidth (area.getHeight());
    // One snapshot serves both traces and the dot, so a level changed during painting can't make
    // them disagree.
    const auto s = steps();
    const float cycles = cyclesShown (rateFeed.last);
    const float depth = std::clamp (depthKnob.current(), 0.0f, 1.0f);
    const float width = std::clamp (widthKnob.current(), 0.0f, 1.0f);
    const double phase = phaseFeed.last;

    if (width > 0.01f)
    {
        // The other channel, half the width ahead in the cycle.
        dyn::stroke (g, trace (area, phase + 0.5 * width, cycles, s, depth),
                     dyn::withAlpha (dyn::light (accent), std::min (1.0f, 4.0f * width)), 0.85f * u);
    }
    const auto main = trace (area, phase, cycles, s, depth);
    dyn::fillUnder (g, main, area, accent);
    dyn::stroke (g, main, accent, u);
    const float d = 2.2f * u;
    // Uses the same phase, steps and depth as the right end of the main trace, so the dot sits on
    // the curve.
    const juce::Point<float> dot (area.getX() + 0.95f * area.getWidth(),
                                  area.getY() + area.getHeight() * heightOf (gain (phase, s, depth)));
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (dot));
}

namespace
{
    const bool tolvar_icon_registered_Throb = registerIconClass<ThrobIcon> (pid::Throb);
} // namespace
} // namespace tolvar::ui
