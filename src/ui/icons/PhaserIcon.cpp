/*
 * Draws the phaser's frequency response as a curve on a logarithmic 20 Hz to 20 kHz axis. advance
 * glides the knobs and the two choice morphs and takes in the live LFO phase; paint is const and
 * draws whatever the last advance left in those members. For a given phase, levels gets the centre
 * frequency from notchHz and the height at 201 frequencies from level. With a stereo offset, paint
 * runs the same path a second time at a shifted phase.
 */
#include "ui/icons/PhaserIcon.h"

#include "effects/Modulation.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    // The stereo knob is in degrees up to 180, so it takes a coarser step threshold than the other
    // knobs.
    constexpr float snap = 0.001f, stereoSnap = 0.05f;
    // The bottom of the axis, 20 Hz; three decades above it is 20 kHz.
    constexpr double log10Of20 = 1.30103;
} // namespace

PhaserIcon::PhaserIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Phaser);
    depthKnob = makeKnob (tree, engine, prefix + "depth", 0.4f);
    feedbackKnob = makeKnob (tree, engine, prefix + "feedback", 0.0f);
    stereoKnob = makeKnob (tree, engine, prefix + "stereo", 90.0f);
    // The centre glides in octaves.
    centerKnob.fallback = 1200.0f;
    centerKnob.logarithmic = true;
    centerKnob.magnitude = true;
    centerKnob.bind (tree, engine, prefix + "center");
    stagesValue = RawValue::of (tree, prefix + "stages", 2.0f);
    notchValue = RawValue::of (tree, prefix + "notch");
    stagesMorph = ChoiceMorph::at (stagesValue.index());
    notchMorph = ChoiceMorph::at (notchValue.on() ? 1 : 0);
    phaseFeed = LiveFeed::of (engine, slot, 0);
}

bool PhaserIcon::advance (float dt)
{
    const auto c = coefficients (dt);
    bool changed = depthKnob.step (c.value, c.mod, snap);
    // The step call stands left of ||, so it runs even when changed is already true. The other way
    // round, a moving depth would hold up the knobs and morphs below.
    changed = feedbackKnob.step (c.value, c.mod, snap) || changed;
    changed = stereoKnob.step (c.value, c.mod, stereoSnap) || changed;
    changed = centerKnob.step (c.value, c.mod, snap) || changed;
    changed = stagesMorph.step (stagesValue.index(), dt, morphMs) || changed;
    changed = notchMorph.step (notchValue.on() ? 1 : 0, dt, morphMs) || changed;
    // The old phase has to be read before step(), which replaces it. With no source the phase asks
    // for no repaint.
    const float before = phaseFeed.last;
    const float phase = phaseFeed.step();
    return changed || (phaseFeed.source != nullptr && phase != before);
}

float PhaserIcon::notchHz (float phase) const noexcept
{
    const float depth = std::clamp (depthKnob.current(), 0.0f, 1.0f);
    // The centre as a position on the axis, 0 at 20 Hz and 1 at 20 kHz: 1200 Hz gives 0.593.
    const double p = (std::log10 (std::clamp (centerKnob.current(), 100.0f, 8000.0f)) - log10Of20) / 3.0;
    // The sweep is half the depth to either side. Depth 0.4 moves y by 0.2, or 0.6 of a decade, so
    // 1200 Hz swings between about 301 and 4777 Hz. Taking off pi flips the sine: the first half
    // cycle runs below the centre.
    const double y = p + 0.5 * depth * std::sin (phase - juce::MathConstants<double>::pi);
    const double hz = y < 0.0 ? 20.0 : std::pow (10.0, 3.0 * std::min (y, 1.0) + log10Of20);
    return (float) std::max (hz, 1.0);
}

float PhaserIcon::level (int stages, bool notch, float feedback, double ratio) noexcept
{
    // A first-order all-pass: its magnitude is 1 and its phase reaches -90 degrees at ratio 1. Two
    // stages there give chain = -1, which cancels the dry 1 when feedback is 0.
    const std::complex<double> stage (1.0, -ratio), denominator (1.0, ratio);
    const auto a = stage / denominator;
    std::complex<double> chain (1.0, 0.0);
    for (int i = 0; i < stages; ++i)
        chain *= a;
    // The magnitude of chain is 1, so the divisor reaches 0 at feedback 1; levels caps feedback at
    // 0.95, which keeps it at 0.05 or more.
    auto sum = 1.0 + chain / (1.0 + (double) feedback * chain);
    if (! notch)
        sum *= 0.5;
    // The floor keeps the logarithm finite at a full cancellation: the cut stops at 120 dB, which
    // the clamp below draws at 0.95.
    const double cutDb = -20.0 * std::log10 (std::max (std::abs (sum), 0.000001));
    return (float) std::clamp (0.3 + 0.022 * cutDb, 0.04, 0.95);   // 0 dB at 30 %, 2.2 % lower per dB cut
}

std::array<float, PhaserIcon::numPoints> PhaserIcon::levels (float phase) const noexcept
{
    const float feedback = std::clamp (feedbackKnob.current(), 0.0f, 0.95f);
    const double fc = notchHz (phase);
    const int stagesA = Modulation::phaserStageCount (stagesMorph.from);
    const int stagesB = Modulation::phaserStageCount (stagesMorph.to);
    const bool fromNotch = notchMorph.from == 1, toNotch = notchMorph.to == 1;
    const float mS = stagesMorph.weight(), mN = notchMorph.weight();
    // Once both morphs have arrived, one level call per point is enough instead of four.
    const bool settled = mS == 1.0f && mN == 1.0f;

    std::array<float, numPoints> out {};
    for (int i = 0; i < numPoints; ++i)
    {
        const double q = 0.05 + 0.9 * i / (numPoints - 1.0);
        // Equal steps across the icon are equal frequency ratios: q = 0.5 falls on about 632 Hz.
        const double ratio = 20.0 * std::pow (1000.0, (q - 0.05) / 0.9) / fc;
        if (settled)
        {
            out[(size_t) i] = level (stagesB, toNotch, feedback, ratio);
            continue;
        }
        // The drawn heights are blended, not the responses: first between the notch modes at one
        // stage count, then between the two stage counts.
        const auto blend = [&] (int stages) {
            const float from = level (stages, fromNotch, feedback, ratio);
            return from + (level (stages, toNotch, feedback, ratio) - from) * mN;
        };
        const float a = blend (stagesA);
        out[(size_t) i] = a + (blend (stagesB) - a) * mS;
    }
    return out;
}

void PhaserIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float u = dyn::strokeWidth (area.getHeight());
    const auto curve = [&] (float phase) {
        const auto heights = levels (phase);
        juce::Path path;
        for (int i = 0; i < numPoints; ++i)
        {
            // This must stay the same mapping as in levels, or the heights land at the wrong
            // frequencies.
            const float q = 0.05f + 0.9f * (float) i / (numPoints - 1.0f);
            const juce::Point<float> p (area.getX() + area.getWidth() * q, area.getY() + area.getHeight() * heights[(size_t) i]);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    };

    const float offset = juce::degreesToRadians (std::clamp (stereoKnob.current(), 0.0f, 180.0f));
    // The second curve fades in over the first 10 degrees, so 5 degrees draws it at half strength.
    const float k = std::clamp (offset / juce::degreesToRadians (10.0f), 0.0f, 1.0f);
    if (k > 0.0f)
    {
        // The other channel, the stereo offset ahead in the LFO's cycle.
        dyn::stroke (g, curve (phaseFeed.last + offset), dyn::withAlpha (dyn::light (accent), k), 0.85f * u);
    }
    const auto main = curve (phaseFeed.last);
    dyn::fillUnder (g, main, area, accent);
    dyn::stroke (g, main, accent, u);
}

namespace
{
    const bool tolvar_icon_registered_Phaser = registerIconClass<PhaserIcon> (pid::Phaser);
} // namespace
} // namespace tolvar::ui
