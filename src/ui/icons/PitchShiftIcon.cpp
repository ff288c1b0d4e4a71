/*
 * Supplies the single voice and the knob stepping for the shared wave animation, which does the
 * drawing.
 */
#include "ui/icons/PitchShiftIcon.h"

#include "ui/icons/KnobSteps.h"

namespace tolvar::ui
{
PitchShiftIcon::PitchShiftIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : PitchWavesIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Pitch);
    pitchKnob.bind (tree, engine, prefix + "pitch");
    fineKnob.bind (tree, engine, prefix + "fine");
}

std::vector<PitchWavesIcon::Voice> PitchShiftIcon::voices() const
{
    // The fine knob counts in hundredths of a semitone: pitch 7 with fine 50 gives 7.5. The level
    // is fixed at full.
    return { { pitchKnob.current() + 0.01f * fineKnob.current(), 1.0f } };
}

bool PitchShiftIcon::stepKnobs (float cValue, float cMod)
{
    return stepEach (cValue, cMod, 0.001f, pitchKnob, fineKnob);
}

namespace
{
    const bool tolvar_icon_registered_PitchShift = registerIconClass<PitchShiftIcon> (pid::Pitch);
}
} // namespace tolvar::ui
