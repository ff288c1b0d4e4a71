/*
 * Turns the size knob into the tail length and ring size that the ripple base class asks for, and
 * steps that knob.
 */
#include "ui/icons/ReflectIcon.h"

#include <algorithm>

namespace tolvar::ui
{
ReflectIcon::ReflectIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : RippleIcon (engine, slot)
{
    sizeKnob.bind (tree, engine, pid::effectPrefix (slot, pid::Reflect) + "size");
}

float ReflectIcon::tailSeconds() const
{
    const float size = sizeKnob.current();
    // The tail runs from 10 ms at size 0 to 100 ms at size 1; size 0.5 gives 55 ms.
    return size < 0.0f ? 0.01f : std::min (size, 1.0f) * 0.09f + 0.01f;
}

float ReflectIcon::size() const
{
    return std::clamp (sizeKnob.current(), 0.0f, 1.0f);
}

bool ReflectIcon::stepKnobs (float cValue, float cMod)
{
    return sizeKnob.step (cValue, cMod, 0.001f);
}

namespace
{
    const bool tolvar_icon_registered_Reflect = registerIconClass<ReflectIcon> (pid::Reflect);
}
} // namespace tolvar::ui
