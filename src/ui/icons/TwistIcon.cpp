#include "ui/icons/TwistIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Twist = dyn::registered (pid::Twist, &TwistIcon::make);
} // namespace

std::unique_ptr<AnimatedIcon> TwistIcon::make (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    auto icon = std::make_unique<TwistIcon>();
    const auto prefix = pid::effectPrefix (slot, pid::Twist);
    icon->centerKnob = makeKnob (tree, engine, prefix + "center", 1000.0f, true);
    icon->amountKnob = makeKnob (tree, engine, prefix + "amount", 0.0f);
    return icon;
}

bool TwistIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool changed = centerKnob.step (c.value, c.mod, 0.0005f);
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
    return specicon::movedPositions (true, [p, power] (float f) { return p * std::pow (f / p, power); });
}

void TwistIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintPartials (g, area, accent, true, centre(), moved());
}
} // namespace tolvar::ui
