/*
 * Draws wow and flutter as the sum of two sines scrolling across the icon. Each frame steps the
 * knobs, the stereo fade and the two phase feeds, and reports whether the picture changed.
 * Painting derives amplitudes and cycle counts from the current knob values. The scrolling comes
 * from the published phases, not from the frame time.
 */
#include "ui/icons/WobbleIcon.h"

#include "effects/Wobble.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Wobble = registerIconClass<WobbleIcon> (pid::Wobble);

    constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

WobbleIcon::WobbleIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Wobble);
    amountKnob = makeKnob (tree, engine, prefix + "amount", 10.0f);
    balanceKnob = makeKnob (tree, engine, prefix + "balance", 10.0f);
    wowRateKnob = makeKnob (tree, engine, prefix + "wowRate", 0.4f, true);
    flutterRateKnob = makeKnob (tree, engine, prefix + "flutterRate", 8.0f, true);
    stereoValue = RawValue::of (tree, prefix + "stereo", 0.0f);
    stereo = ChoiceMorph::at (stereoValue.on() ? 1 : 0);
    wowPhase = LiveFeed::of (engine, slot, 0);
    flutterPhase = LiveFeed::of (engine, slot, 1);
}

bool WobbleIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = amountKnob.step (c.value, c.mod, 0.05f);
    // The step stands left of the || so that it runs every frame; the other way round, one moving
    // knob would hold up those after it.
    changed = balanceKnob.step (c.value, c.mod, 0.05f) || changed;
    changed = wowRateKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = flutterRateKnob.step (c.value, c.mod, 0.001f) || changed;
    changed = stereo.step (stereoValue.on() ? 1 : 0, dtSeconds, morphMs) || changed;
    // Taken before the feeds step, so that phase movement can be told from a standstill.
    const float before = wowPhase.last + flutterPhase.last;
    wowPhase.step();
    flutterPhase.step();
    return changed || (wowPhase.live() && wowPhase.last + flutterPhase.last != before);
}

WobbleIcon::Sines WobbleIcon::sines (float amount, float balance, float wowRate, float flutterRate) noexcept
{
    const float rw = std::clamp (wowRate, 0.1f, 4.0f), rf = std::clamp (flutterRate, 6.0f, 20.0f);
    const float a = amount / 100.0f, b = std::clamp (balance / 100.0f, 0.0f, 1.0f);
    // The square root keeps small amounts visible: 25 % draws at half size. Negative amounts draw
    // flat.
    const float size = a < 0.0f ? 0.0f : std::sqrt (std::min (a, 1.0f));
    // At balance 50 both sines have full weight; at 75 wow drops to 0.5 while flutter stays at 1.
    const float wowWeight = std::min (2.0f * (1.0f - b), 1.0f), flutterWeight = std::min (2.0f * b, 1.0f);
    // Wow at 1 Hz shows 1.3 cycles, and flutter at 6 Hz then shows 6 * 1.3 / 1 / 3 = 2.6.
    const float cycles = std::clamp (1.3f * std::pow (rw, 0.35f), 0.6f, 4.0f);
    // The flutter shows a third of its cycles, so its waves stay readable.
    return { 0.34f * wowWeight * WobbleCore::wowDepthMs (rw) / 16.5f * size,
             0.09f * flutterWeight * WobbleCore::flutterDepthMs (rf) / 3.42f * size, cycles, rf * cycles / rw / 3.0f };
}

void WobbleIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    const auto s = sines (amountKnob.current(), balanceKnob.current(), wowRateKnob.current(), flutterRateKnob.current());
    const auto trace = [&] (float offset) {
        return dyn::polyline (201, [&] (int i) {
            const float u = 0.05f + 0.9f * (float) i / 200.0f;
            // Age runs from 1 at the left end to 0 at the right, where the trace sits at the
            // published phase.
            const float age = (0.95f - u) / 0.9f;
            // Subtracted because y grows downwards. The offset shifts only the wow; both traces
            // share the flutter.
            const float v = 0.5f - s.wowAmplitude * std::sin (wowPhase.last + offset - twoPi * s.wowCycles * age)
                            - s.flutterAmplitude * std::sin (flutterPhase.last - twoPi * s.flutterCycles * age);
            return juce::Point<float> (area.getX() + u * area.getWidth(), area.getY() + v * area.getHeight());
        });
    };
    // The second trace's opacity: fading from off to on at weight 0.25 gives 0.25. It is drawn
    // first so the main trace stays on top.
    const float other = (float) stereo.from + (float) (stereo.to - stereo.from) * stereo.weight();
    if (other > 0.0f)
        dyn::stroke (g, trace (2.5132742f), dyn::withAlpha (dyn::light (accent), other), 0.85f * w);
    dyn::stroke (g, trace (0.0f), accent, w);
}
} // namespace tolvar::ui
