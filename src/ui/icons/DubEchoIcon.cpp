/*
 * Turns the dub echo's time, feedback and switches into the list of repeats that it hands to
 * EchoTrainIcon.
 */
#include "ui/icons/DubEchoIcon.h"

#include "effects/Delay.h"
#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_DubEcho = registerIconClass<DubEchoIcon> (pid::DubEcho);
}

DubEchoIcon::DubEchoIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : EchoTrainIcon (engine, slot)
{
    bindKnob (time, tree, engine, slot, pid::DubEcho, "time");
    bindKnob (feedback, tree, engine, slot, pid::DubEcho, "feedback");
    bindKnob (wow, tree, engine, slot, pid::DubEcho, "wow");
    const auto prefix = pid::effectPrefix (slot, pid::DubEcho);
    sync = dyn::rawOf (tree, prefix + "sync");
    division = dyn::rawOf (tree, prefix + "division");
    pingpong = dyn::rawOf (tree, prefix + "pingpong");
    freeze = dyn::rawOf (tree, prefix + "freeze");
    settings.watch ({ sync, division, pingpong, freeze });
    // start() comes last, once every pointer and knob that train() reads is bound.
    start();
}

std::vector<EchoTrainIcon::Tap> DubEchoIcon::train() const
{
    // A missing sync parameter counts as synced. With sync off, the knob's milliseconds become
    // seconds, 250 giving 0.25.
    const float period = dyn::isOn (sync, true)
                             ? (float) timefx::noteSeconds (Delay::divisions[(size_t) dyn::choiceOf (division, 0, 13, 0)].beats, tempo)
                             : time.current() * 0.001f;
    // Freeze holds the gain at 1 whatever the feedback says; the clamp is needed because a
    // modulated knob can read beyond its range.
    const float loopGain = dyn::isOn (freeze) ? 1.0f : std::clamp (feedback.current(), 0.0f, 1.0f);
    std::vector<Tap> out;
    appendRegular (out, period, loopGain, dyn::isOn (pingpong), 1.0f, false);
    return out;
}
} // namespace tolvar::ui
