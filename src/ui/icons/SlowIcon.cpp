/*
 * Maps a position in the bar to the tape position reached by then, which is the integral of a
 * speed falling from 1 to the set speed.
 */
#include "ui/icons/SlowIcon.h"

#include "ui/icons/KnobSteps.h"

#include <algorithm>

namespace tolvar::ui
{
SlowIcon::SlowIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : TapeIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Slow);
    speedKnob.bind (tree, engine, prefix + "speed");
    rampKnob.bind (tree, engine, prefix + "ramp");
}

float SlowIcon::sourceOf (float u, float& level) const
{
    level = 1.0f;
    const float s = std::clamp (speedKnob.current(), 0.25f, 1.0f);
    const float r = std::clamp (rampKnob.current(), 0.0f, 1.0f);
    // A ramp near zero would divide by zero below, so the tape runs at the set speed throughout.
    if (r < 0.001f)
        return u * s;
    if (u < r)
        return u + (s - 1.0f) * u * u / (2.0f * r);   // the speed falls linearly over the ramp
    // Both formulas meet at the end of the ramp: with speed and ramp 0.5 each gives 0.375 at u =
    // 0.5, and the bar ends at 0.625.
    return (1.0f + s) * r / 2.0f + (u - r) * s;
}

bool SlowIcon::stepKnobs (float cValue, float cMod)
{
    return stepEach (cValue, cMod, 0.001f, speedKnob, rampKnob);
}

namespace
{
    const bool tolvar_icon_registered_Slow = registerIconClass<SlowIcon> (pid::Slow);
}
} // namespace tolvar::ui
