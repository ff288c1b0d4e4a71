/*
 * Supplies the voices, dry level and knob stepping that PitchWavesIcon asks for through its
 * overrides, all read from five bound knobs.
 */
#include "ui/icons/OctaverIcon.h"

#include "ui/icons/KnobSteps.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
OctaverIcon::OctaverIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : PitchWavesIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Octaver);
    subKnob.bind (tree, engine, prefix + "sub");
    sub2Knob.bind (tree, engine, prefix + "sub2");
    upKnob.bind (tree, engine, prefix + "up");
    intervalKnob.bind (tree, engine, prefix + "interval");
    dryKnob.bind (tree, engine, prefix + "dry");
}

// The first two voices have fixed pitches and a knob for level; the third takes its pitch from the
// interval knob and its level from the up knob. A glide at 6.6 semitones is shown as 7.
std::vector<PitchWavesIcon::Voice> OctaverIcon::voices() const
{
    // The interval voice sits on a whole semitone even while its knob glides.
    return { { -12.0f, subKnob.current() },
             { -24.0f, sub2Knob.current() },
             { std::nearbyint (intervalKnob.current()), upKnob.current() } };
}

float OctaverIcon::dryLevel() const
{
    return std::clamp (dryKnob.current(), 0.0f, 1.0f);
}

bool OctaverIcon::stepKnobs (float cValue, float cMod)
{
    // The interval, in semitones, shares the 0.001 threshold with the levels.
    return stepEach (cValue, cMod, 0.001f, subKnob, sub2Knob, upKnob, intervalKnob, dryKnob);
}

namespace
{
    const bool tolvar_icon_registered_Octaver = registerIconClass<OctaverIcon> (pid::Octaver);
}
} // namespace tolvar::ui
