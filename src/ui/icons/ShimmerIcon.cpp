/*
 * Turns the size, decay and shimmer knobs into the tail length, ring size and inner-ring strength
 * that the ripple base class asks for through its overrides. The constructor binds the knobs, and
 * stepKnobs moves all three with one tolerance.
 */
#include "ui/icons/ShimmerIcon.h"

#include "ui/icons/KnobSteps.h"
#include "ui/icons/ReverbTail.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
ShimmerIcon::ShimmerIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : RippleIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Shimmer);
    sizeKnob.bind (tree, engine, prefix + "size");
    decayKnob.bind (tree, engine, prefix + "decay");
    shimmerKnob.bind (tree, engine, prefix + "shimmer");
}

float ShimmerIcon::tailSeconds() const
{
    // The pitched voice lengthens the loop by up to 40 ms.
    const double loop = (1.5 * sizeKnob.current() + 0.5) * 0.1173 + 0.04 * shimmerKnob.current();
    // A decay of 1 gives a loop gain of 0.985. With size 0.5 and shimmer 1 the loop lasts 1.25 *
    // 0.1173 + 0.04, about 0.187 s.
    return loopTailSeconds (loop, std::abs (0.385 * decayKnob.current() + 0.6));
}

float ShimmerIcon::size() const
{
    return std::clamp (sizeKnob.current(), 0.0f, 1.0f);
}

float ShimmerIcon::shimmer() const
{
    return std::clamp (shimmerKnob.current(), 0.0f, 1.0f);
}

bool ShimmerIcon::stepKnobs (float cValue, float cMod)
{
    return stepEach (cValue, cMod, 0.001f, sizeKnob, decayKnob, shimmerKnob);
}

namespace
{
    const bool tolvar_icon_registered_Shimmer = registerIconClass<ShimmerIcon> (pid::Shimmer);
}
} // namespace tolvar::ui
