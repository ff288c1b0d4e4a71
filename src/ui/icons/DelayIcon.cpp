/*
 * Feeds the echo train with evenly spaced repeats, whose period comes from the time knob and whose
 * decay comes from feedback. The knobs and raw settings are bound before start, as train reads
 * them all.
 */
#include "ui/icons/DelayIcon.h"

#include "effects/Delay.h"
#include "ui/icons/CurveLevelIcon.h"

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Delay = registerIconClass<DelayIcon> (pid::Delay);
}

DelayIcon::DelayIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : EchoTrainIcon (engine, slot)
{
    bindKnob (time, tree, engine, slot, pid::Delay, "time");
    bindKnob (feedback, tree, engine, slot, pid::Delay, "feedback");
    const auto prefix = pid::effectPrefix (slot, pid::Delay);
    sync = dyn::rawOf (tree, prefix + "sync");
    mode = dyn::rawOf (tree, prefix + "mode");
    // The watch receives the pointers themselves, so both must be looked up first.
    settings.watch ({ sync, mode });
    start();
}

std::vector<EchoTrainIcon::Tap> DelayIcon::train() const
{
    // Synced, the time value picks one of 14 divisions, clamped before indexing, and the tempo
    // turns its beats into seconds. Otherwise it is milliseconds, so 250 gives 0.25 s.
    const float period = dyn::isOn (sync)
                             ? (float) timefx::noteSeconds (Delay::divisions[(size_t) std::clamp (Delay::divisionAt (time.current()), 0, 13)].beats, tempo)
                             : time.current() * 0.001f;
    std::vector<Tap> out;
    appendRegular (out, period, std::clamp (feedback.current(), 0.0f, 1.0f), dyn::roundedOf (mode, 1) == 0, 1.0f, false);
    return out;
}
} // namespace tolvar::ui
