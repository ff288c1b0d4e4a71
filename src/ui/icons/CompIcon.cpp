/*
 * Registers the compressor icon during static initialisation, and binds its three knobs before
 * start samples the curve through them.
 */
#include "ui/icons/CompIcon.h"

#include <algorithm>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Comp = registerIconClass<CompIcon> (pid::Comp);
}

CompIcon::CompIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    bindKnob (threshold, tree, engine, slot, pid::Comp, "threshold");
    bindKnob (ratio, tree, engine, slot, pid::Comp, "ratio");
    bindKnob (makeup, tree, engine, slot, pid::Comp, "makeup");
    start (engine, slot);
}

float CompIcon::law (float inDb, float threshold, float ratio, float makeup) noexcept
{
    // The ratio floor of 1 keeps the reduction from going negative. Threshold -20 and ratio 4 turn
    // 0 dB into -15 dB before make-up.
    const float reduction = inDb > threshold ? (1.0f - 1.0f / std::max (ratio, 1.0f)) * (inDb - threshold) : 0.0f;
    return inDb + makeup - reduction;
}
} // namespace tolvar::ui
