/*
 * Eases the scale and translate knobs and hands the partial painter the positions they lead to.
 * moved() works them out afresh for each paint, so no positions are kept between frames.
 */
#include "ui/icons/SpecShiftIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_SpecShift = registerIconClass<SpecShiftIcon> (pid::SpShift);
} // namespace

SpecShiftIcon::SpecShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::SpShift);
    scaleKnob = makeKnob (tree, engine, prefix + "scale", 1.0f, true);
    translateKnob = makeKnob (tree, engine, prefix + "translate", 0.0f);
}

bool SpecShiftIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = scaleKnob.step (c.value, c.mod, 0.0005f);
    // The tolerance is half a hertz here, far coarser than for the scale, because the shift is in
    // hertz and the scale is a factor.
    changed = translateKnob.step (c.value, c.mod, 0.5f) || changed;
    return changed;
}

specicon::Positions SpecShiftIcon::moved() const
{
    const float s = std::clamp (scaleKnob.current(), 0.25f, 4.0f), t = translateKnob.current();
    // Scaling comes before shifting: with scale 2 and shift 100, a partial at 440 Hz goes to 980
    // Hz, not 1080.
    return specicon::movedPositions (true, [s, t] (float f) { return s * f + t; });
}

void SpecShiftIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintPartials (g, area, accent, true, 0.0f, moved());
}
} // namespace tolvar::ui
