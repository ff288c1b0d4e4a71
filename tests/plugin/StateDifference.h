#pragma once

#include <juce_core/juce_core.h>

namespace tolvar::test
{
// The first parameter whose saved value differs between two of the plug-in's states, as
// "<id> <value> then <value>", or nothing when every parameter holds the same value.
inline juce::String firstDifferingParameter (const juce::XmlElement& first, const juce::XmlElement& second)
{
    for (auto* param : first.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        const auto* other = second.getChildByAttribute ("id", id);
        if (other == nullptr || other->getStringAttribute ("value") != param->getStringAttribute ("value"))
            return id + " " + param->getStringAttribute ("value") + " then "
                   + (other != nullptr ? other->getStringAttribute ("value") : juce::String ("nothing"));
    }
    return {};
}
} // namespace tolvar::test
