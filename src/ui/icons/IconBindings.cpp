#include "ui/icons/IconBindings.h"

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

LiveFeed LiveFeed::of (const ModulationEngine& engine, int slot, int index) noexcept
{
    LiveFeed feed;
    if (slot >= 0 && slot < ModulationEngine::numSlots && index >= 0 && index < SlotReadouts::size)
    {
        feed.source = &engine.readouts (slot);
        feed.index = index;
        feed.last = feed.read();
    }
    return feed;
}
} // namespace tolvar::ui
