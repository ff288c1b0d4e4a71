/*
 * Maps a position across the tape icon to a place on the recording by multiplying it by the set
 * speed, always at full level.
 */
#include "ui/icons/VarispeedIcon.h"

#include "ui/icons/TapeSlices.h"

namespace tolvar::ui
{
VarispeedIcon::VarispeedIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : TapeIcon (engine, slot)
{
    speedKnob.bind (tree, engine, pid::effectPrefix (slot, pid::Varispeed) + "speed");
}

float VarispeedIcon::sourceOf (float u, float& level) const
{
    level = 1.0f;
    // At speed 1.5 a u of 0.8 lands on 1.2, hence the wrap.
    return wrapped (std::clamp (speedKnob.current(), -2.0f, 2.0f) * u);
}

namespace
{
    const bool tolvar_icon_registered_Varispeed = registerIconClass<VarispeedIcon> (pid::Varispeed);
}
} // namespace tolvar::ui
