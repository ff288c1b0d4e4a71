#include "ui/icons/GateIcon.h"

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Gate = registerIconClass<GateIcon> (pid::Gate);
}

GateIcon::GateIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (threshold, tree, engine, slot, pid::Gate, "threshold");
    bindKnob (range, tree, engine, slot, pid::Gate, "range");
    start (engine, slot);
}

float GateIcon::openLevel (float threshold) noexcept
{
    // Low thresholds open the gate on a compressed scale, as the gate's detector does.
    return threshold >= -24.0f ? threshold + 4.5f : ((threshold + 96.0f) / 144.0f - 0.5f) * 92.5f - 19.5f;
}

float GateIcon::law (float inDb, float threshold, float range) noexcept
{
    return inDb >= openLevel (threshold) ? inDb : inDb + range;
}
} // namespace tolvar::ui
