#pragma once

#include "PluginProcessor.h"
#include "StateMigration.h"

#include <functional>
#include <set>

// What a stored preset names that a load would lose: a PARAM id, or the destination of a route or a
// sequencer row, that is neither a parameter of the present state nor an old id the migration folds
// into one. The factory library's tool refuses to write such a preset and its test finds none.
namespace tolvar::test
{
inline std::set<juce::String> presentParameterIds()
{
    TolvarAudioProcessor processor;
    std::set<juce::String> ids;
    for (const auto& param : processor.getFullState())
        if (param.hasType ("PARAM"))
            ids.insert (param["id"].toString());
    return ids;
}

// `stored` is a "TolvarState" as a preset file holds it, with its "stateVersion".
inline juce::StringArray lostIds (const juce::ValueTree& stored, const std::set<juce::String>& present)
{
    const int version = stored.getProperty ("stateVersion", 5);
    juce::StringArray lost;
    auto check = [&] (const juce::String& id, const juce::String& as) {
        if (present.count (id) == 0 && ! foldsLegacyId (stored, id, version))
            lost.addIfNotAlreadyThere (as + id);
    };
    std::function<void (const juce::ValueTree&)> destinations = [&] (const juce::ValueTree& tree) {
        if (tree["dest"].toString().isNotEmpty())
            check (tree["dest"].toString(), "modulation of ");
        for (const auto& child : tree)
            destinations (child);
    };
    for (const auto& child : stored)
    {
        if (child.hasType ("PARAM"))
            check (child["id"].toString(), "");
        else
            destinations (child);
    }
    return lost;
}
} // namespace tolvar::test
