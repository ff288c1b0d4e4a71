/*
 * Eases one pivot knob and, at paint time, works out from it where each partial lands; no moved
 * positions are stored between frames.
 */
#include "ui/icons/MirrorIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Mirror = registerIconClass<MirrorIcon> (pid::Mirror);
} // namespace

MirrorIcon::MirrorIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Mirror);
    pivotKnob = makeKnob (tree, engine, prefix + "pivot", 1000.0f, true);
}

bool MirrorIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = pivotKnob.step (c.value, c.mod, 0.0005f);
    return changed;
}

float MirrorIcon::pivot() const noexcept
{
    // The lower bound keeps the pivot above zero.
    return std::clamp (pivotKnob.current(), 20.0f, 20000.0f);
}

specicon::Positions MirrorIcon::moved() const
{
    const float p = pivot();
    // The ratio to the pivot is inverted: around 1000 Hz, 250 Hz lands on 4000 Hz, two octaves
    // below becoming two above.
    return specicon::movedPositions (true, [p] (float f) { return p * p / f; });
}

void MirrorIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintPartials (g, area, accent, true, pivot(), moved());
}
} // namespace tolvar::ui
