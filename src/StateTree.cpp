#include "StateTree.h"

#include <cmath>

namespace tolvar::stateTree
{
namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier paramType { "PARAM" };
}

juce::ValueTree findParam (const juce::ValueTree& state, const juce::String& id)
{
    return state.getChildWithProperty (idProperty, id);
}

bool hasParam (const juce::ValueTree& state, const juce::String& id)
{
    return findParam (state, id).isValid();
}

float readParam (const juce::ValueTree& state, const juce::String& id, float fallback)
{
    const auto child = findParam (state, id);
    return child.isValid() ? static_cast<float> (child.getProperty (valueProperty)) : fallback;
}

void writeParam (juce::ValueTree& state, const juce::String& id, double value)
{
    auto child = findParam (state, id);
    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idProperty, id, nullptr);
        state.appendChild (child, nullptr);
    }
    child.setProperty (valueProperty, value, nullptr);
}

void removeParam (juce::ValueTree& state, const juce::String& id)
{
    const auto child = findParam (state, id);
    if (child.isValid())
        state.removeChild (child, nullptr);
}

std::unordered_set<juce::String> idsOf (const juce::ValueTree& state)
{
    std::unordered_set<juce::String> ids;
    ids.reserve (static_cast<size_t> (state.getNumChildren()));
    for (const auto& child : state)
        ids.insert (child.getProperty (idProperty).toString());
    return ids;
}

int roundedInt (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    constexpr float limit = 1.0e9f;
    return static_cast<int> (std::nearbyint (juce::jlimit (-limit, limit, value)));
}
} // namespace tolvar::stateTree
