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
        // Place among its tree's PARAMs in the order a fresh parameter tree lists them: by
        // identifier, as JUCE's table of parameters orders them.
        int treeOrder = 0;
        // The value a PARAM the state lacks takes, for parameters whose default never changes.
        bool fixedDefault = false;
        double defaultValue = 0.0;
    };

    // Message thread; the parameters must outlive the index.
    void build (const juce::Array<juce::AudioProcessorParameter*>& host,
                const juce::Array<juce::AudioProcessorParameter*>& effects);
    bool isBuilt() const noexcept { return ! list.empty(); }

    const Entry* find (const juce::String& id) const;
    const Entry* find (std::string_view id) const;
    const std::vector<Entry>& entries() const noexcept { return list; }
    // How many PARAMs a fresh tree lists.
    int treeSize (bool effect) const noexcept { return static_cast<int> (treeOrdered[effect ? 1 : 0].size()); }
    // The entry a fresh tree lists at this place, or null.
    const Entry* atTreeOrder (bool effect, int place) const noexcept
    {
        const auto& order = treeOrdered[effect ? 1 : 0];
        return place >= 0 && place < static_cast<int> (order.size()) ? &list[static_cast<size_t> (order[static_cast<size_t> (place)])] : nullptr;
    }
    // The entry of a tree's child at this place: the one a fresh tree has there when the ids
    // agree (a tree that took states in place), else the one its id names.
    const Entry* findAt (bool effect, int place, const juce::String& id) const;

private:
    std::vector<Entry> list;
    std::unordered_map<std::string_view, int> byId;
    std::vector<int> treeOrdered[2]; // positions in list, by tree (host, effect) in tree order
};
} // namespace tolvar
