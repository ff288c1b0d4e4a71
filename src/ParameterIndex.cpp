#include "ParameterIndex.h"

#include <cstring>

namespace tolvar
{
namespace
{
    std::string_view bytesOf (const juce::String& text)
    {
        const auto* raw = text.toRawUTF8();
        return { raw, std::strlen (raw) };
    }
} // namespace

void ParameterIndex::build (const juce::Array<juce::AudioProcessorParameter*>& host,
                            const juce::Array<juce::AudioProcessorParameter*>& effects)
{
    list.clear();
    byId.clear();
    list.reserve (static_cast<size_t> (host.size() + effects.size()));
    for (const auto* parameters : { &host, &effects })
        for (auto* parameter : *parameters)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                list.push_back ({ ranged, parameters == &effects, static_cast<int> (list.size()) });

    byId.reserve (list.size());
    for (const auto& entry : list)
        byId.emplace (bytesOf (entry.parameter->paramID), entry.position);
}

const ParameterIndex::Entry* ParameterIndex::find (const juce::String& id) const
{
    return find (bytesOf (id));
}

const ParameterIndex::Entry* ParameterIndex::find (std::string_view id) const
{
    const auto found = byId.find (id);
    return found == byId.end() ? nullptr : &list[static_cast<size_t> (found->second)];
}
} // namespace tolvar
