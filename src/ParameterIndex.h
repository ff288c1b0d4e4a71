#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvar
{
// Every ranged parameter of the two parameter trees by identifier: the host-visible ones in the
// processor's order, then the hidden effect tree's. A state load asks once per stored PARAM, and
// JUCE's own lookup compares whole identifiers down an ordered map.
class ParameterIndex
{
public:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        bool effect = false; // of the hidden effect tree
        int position = 0;    // in entries()
    };

    // Message thread; the parameters must outlive the index.
    void build (const juce::Array<juce::AudioProcessorParameter*>& host,
                const juce::Array<juce::AudioProcessorParameter*>& effects);
    bool isBuilt() const noexcept { return ! list.empty(); }

    const Entry* find (const juce::String& id) const;
    const Entry* find (std::string_view id) const;
    const std::vector<Entry>& entries() const noexcept { return list; }

private:
    std::vector<Entry> list;
    std::unordered_map<std::string_view, int> byId;
};
} // namespace tolvar
