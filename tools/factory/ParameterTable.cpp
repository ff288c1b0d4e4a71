/*
 * Indexes the ranged parameters of the processor's two trees by identifier, once, at construction;
 * lookups and the listing read that index. The pointers are borrowed, so the processor must
 * outlive the table. Defaults and snapped values are in a parameter's own units, not 0 to 1.
 */
#include "ParameterTable.h"

namespace tolvar::factory
{
ParameterTable::ParameterTable (TolvarAudioProcessor& processor)
{
    auto addAll = [this] (const juce::Array<juce::AudioProcessorParameter*>& parameters) {
        for (auto* parameter : parameters)
            if (auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            {
                byId[ranged->getParameterID()] = ranged;
                // Taken before the add below, so the size is this identifier's own place: 0 for
                // the first.
                indexById[ranged->getParameterID()] = order.size();
                order.add (ranged->getParameterID());
            }
    };
    addAll (processor.getParameters());
    addAll (processor.effectHost.getParameters());
}

const juce::RangedAudioParameter* ParameterTable::find (const juce::String& id) const
{
    const auto it = byId.find (id);
    return it == byId.end() ? nullptr : it->second;
}

int ParameterTable::indexOf (const juce::String& id) const
{
    const auto it = indexById.find (id);
    return it == indexById.end() ? -1 : it->second;
}

float ParameterTable::defaultOf (const juce::RangedAudioParameter& parameter) const
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

float ParameterTable::snap (const juce::RangedAudioParameter& parameter, float value) const
{
    const auto& range = parameter.getNormalisableRange();
    // Clamped before snapping: with a plain range of 0 to 1 in steps of 0.25, 1.3 gives 1 and 0.4
    // gives 0.5.
    return range.snapToLegalValue (juce::jlimit (range.start, range.end, value));
}

juce::String ParameterTable::describe() const
{
    juce::String text;
    for (const auto& id : order)
    {
        // Slot 0 stands for every slot: "slot.3." identifiers are skipped, host ones stay.
        if (id.startsWith ("slot.") && ! id.startsWith ("slot.0."))
            continue;
        const auto& parameter = *byId.at (id);
        const auto& range = parameter.getNormalisableRange();
        text << id << "  " << range.start << " .. " << range.end;
        // An interval of 0 means a continuous range.
        if (range.interval > 0.0f)
            text << " step " << range.interval;
        text << "  default " << defaultOf (parameter);
        if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
            text << "  [" << choice->choices.joinIntoString (", ") << "]";
        text << "\n";
    }
    return text;
}
} // namespace tolvar::factory
