/*
 * Binds the limiter's input and ceiling knobs to one slot, calls start once both are bound, and
 * registers the class from a static initialiser.
 */
#include "ui/icons/LimiterIcon.h"

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Limiter = registerIconClass<LimiterIcon> (pid::Limiter);
}

LimiterIcon::LimiterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (input, tree, engine, slot, pid::Limiter, "input");
    bindKnob (ceiling, tree, engine, slot, pid::Limiter, "ceiling");
    start (engine, slot);
}
} // namespace tolvar::ui
