#pragma once

#include "ui/icons/DynamicsIcons.h"

// A frequency knob of the response-curve icons: smoothed in octaves within the audible range, so a
// sweep moves evenly across the grid.
namespace tolvar::ui::curveknob
{
inline dyn::Knob frequency (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine, const juce::String& id, float fallbackHz)
{
    dyn::Knob knob;
    knob.fallback = fallbackHz;
    knob.logarithmic = true;
    knob.lowest = 20.0f;
    knob.highest = 20000.0f;
    knob.bind (tree, engine, id);
    return knob;
}
} // namespace tolvar::ui::curveknob
