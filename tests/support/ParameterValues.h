#pragma once

#include "PluginProcessor.h"

#include <utility>
#include <vector>

namespace tolvar::test
{
// Every parameter of both trees with its value now, to name the ones that later moved.
struct ParameterValues
{
    explicit ParameterValues (TolvarAudioProcessor& processor)
    {
        for (auto* list : { &processor.getParameters(), &processor.effectHost.getParameters() })
            for (auto* p : *list)
                values.emplace_back (p, p->getValue());
    }

    // The parameters whose value now differs from the one taken, with both values; empty when none.
    juce::String changed() const
    {
        juce::StringArray ids;
        for (const auto& [p, value] : values)
            if (p->getValue() != value)
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    ids.add (ranged->paramID + " " + juce::String (value) + " > " + juce::String (p->getValue()));
        return ids.joinIntoString (" ");
    }

    std::vector<std::pair<juce::AudioProcessorParameter*, float>> values;
};
} // namespace tolvar::test
