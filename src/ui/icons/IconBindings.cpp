/*
 * Builds the small records through which icons read parameters, tempo and slot readouts.
 */
#include "ui/icons/IconBindings.h"

#include "dsp/TempoDivisions.h"

namespace tolvar::ui
{
ScaledKnob makeKnob (juce::AudioProcessorValueTreeState& tree, const ModulationEngine& engine,
                     const juce::String& id, float fallback, bool logarithmic)
{
    ScaledKnob knob;
    knob.fallback = fallback;
    knob.logarithmic = logarithmic;
    knob.bind (tree, engine, id);
    return knob;
}

float divisionHz (const RawValue& division, const TempoProvider* tempo) noexcept
{
    const int d = std::clamp (division.index(), 0, dsp::lastTempoDivision);
    // A division of half a beat at 120 bpm gives 120 / (60 * 0.5), or 4 Hz.
    return (float) (dyn::tempoOf (tempo) / (60.0 * (double) dsp::tempoDivisions[(size_t) d].beats));
}

LiveFeed LiveFeed::of (const ModulationEngine& engine, int slot, int index) noexcept
{
    LiveFeed feed;
    if (index >= 0 && index < SlotReadouts::size)
    {
        feed.source = dyn::readoutsOf (engine, slot);
        feed.index = index;
        // Taking the current reading as the last one means a constant value does not pass for a
        // change on the first step.
        feed.last = feed.read();
    }
    return feed;
}
} // namespace tolvar::ui
