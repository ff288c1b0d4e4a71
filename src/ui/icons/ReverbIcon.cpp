/*
 * Turns four reverb knobs into the tail, pre-delay and size from which the RippleIcon base times
 * and scales its rings. The base steps the knobs through stepKnobs() and then asks for the derived
 * values, which are worked out afresh at each call.
 */
#include "ui/icons/ReverbIcon.h"

#include "ui/icons/KnobSteps.h"
#include "ui/icons/ReverbTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
ReverbIcon::ReverbIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : RippleIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Reverb);
    sizeKnob.bind (tree, engine, prefix + "size");
    decayKnob.bind (tree, engine, prefix + "decay");
    preDelayKnob.bind (tree, engine, prefix + "preDelay");
    rt60Knob.bind (tree, engine, prefix + "rt60");
}

float ReverbIcon::tailSeconds() const
{
    // A fixed tail overrides the loop model.
    if (const float rt60 = rt60Knob.current(); rt60 > 0.0f)
        return rt60;
    // Size 0 to 1 gives a loop of about 0.049 to 0.194 s. At size 0.5 and decay 0.5 the loop is
    // 0.121 s, the gain 0.71 and the tail about 2.57 s.
    const double loop = (1.5 * sizeKnob.current() + 0.5) * 0.0971;
    return loopTailSeconds (loop, std::abs (0.52 * decayKnob.current() + 0.45));
}

float ReverbIcon::preDelaySeconds() const
{
    return preDelayKnob.current() * 0.001f;
}

float ReverbIcon::size() const
{
    return std::clamp (sizeKnob.current(), 0.0f, 1.0f);
}

bool ReverbIcon::stepKnobs (float cValue, float cMod)
{
    return stepEach (cValue, cMod, 0.001f, sizeKnob, decayKnob, preDelayKnob, rt60Knob);
}

namespace
{
    const bool tolvar_icon_registered_Reverb = registerIconClass<ReverbIcon> (pid::Reverb);
}
} // namespace tolvar::ui
