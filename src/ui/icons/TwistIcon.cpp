/*
 * Shows how the effect spreads or squeezes partials around a centre frequency. advance() smooths
 * the two knobs, moved() maps the partials with their current values, and paint() hands both
 * results to the shared partial drawing.
 */
#include "ui/icons/TwistIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Twist = registerIconClass<TwistIcon> (pid::Twist);
} // namespace

TwistIcon::TwistIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Twist);
    centerKnob = makeKnob (tree, engine, prefix + "center", 1000.0f, true);
    amountKnob = makeKnob (tree, engine, prefix + "amount", 0.0f);
}

bool TwistIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = centerKnob.step (c.value, c.mod, 0.0005f);
    // The step stands left of the || so that it runs even when the centre has already changed.
    changed = amountKnob.step (c.value, c.mod, 0.001f) || changed;
    return changed;
}

float TwistIcon::centre() const noexcept
{
    return std::clamp (centerKnob.current(), 20.0f, 20000.0f);
}

specicon::Positions TwistIcon::moved() const
{
    const float p = centre();
    const float power = std::exp2 (std::clamp (amountKnob.current(), -1.0f, 1.0f));
    // With the centre at 1000 Hz, amount 1 gives power 2 and sends 2000 Hz to 4000; amount -1
    // sends it to about 1414.
    return specicon::movedPositions (true, [p, power] (float f) { return p * std::pow (f / p, power); });
}

void TwistIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintPartials (g, area, accent, true, centre(), moved());
}
} // namespace tolvar::ui
