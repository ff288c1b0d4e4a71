/*
 * Shows four partials shifted by one smoothed knob. advance() steps the knob, and paint() has
 * moved() compute the shifted positions afresh, so no positions are stored between frames.
 */
#include "ui/icons/RotateIcon.h"

#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Rotate = registerIconClass<RotateIcon> (pid::Rotate);
} // namespace

RotateIcon::RotateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Rotate);
    rotateKnob = makeKnob (tree, engine, prefix + "rotate", 0.0f);
}

bool RotateIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // The knob is added to frequencies in Hz, so a threshold of 1 is fine enough.
    bool changed = rotateKnob.step (c.value, c.mod, 1.0f);
    return changed;
}

specicon::Positions RotateIcon::moved() const
{
    const float r = rotateKnob.current();
    return specicon::movedPositions (false, [r] (float f) {
        // fmod keeps the sign of its first argument: 1000 Hz shifted by -3000 gives -2000, which
        // the next line wraps to 22000.
        const float wrapped = std::fmod (f + r, 24000.0f);
        return wrapped < 0.0f ? wrapped + 24000.0f : wrapped;
    });
}

void RotateIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    specicon::paintPartials (g, area, accent, false, 0.0f, moved());
}
} // namespace tolvar::ui
