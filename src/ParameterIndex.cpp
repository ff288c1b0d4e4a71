/*
 * Builds a lookup over two parameter lists and answers queries by identifier or by place in
 * identifier order. build() first fills one flat list, host parameters before effect ones, and
 * both the map and the per-tree orders store positions in that list. findAt() tries the sorted
 * place first and falls back to the map through find().
 */
#include "ParameterIndex.h"

#include <algorithm>
#include <cstring>

namespace tolvar
{
namespace
{
    // The view points into the String's own storage, so the map's keys stay valid only while the
    // parameters keep their paramID.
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
    // JUCE's own parameter types keep their defaults; a parameter of ours may follow what it is bound to.
    for (auto& entry : list)
    {
        auto* p = entry.parameter;
        entry.fixedDefault = dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr || dynamic_cast<juce::AudioParameterInt*> (p) != nullptr
                             || dynamic_cast<juce::AudioParameterBool*> (p) != nullptr || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr;
        if (entry.fixedDefault)
            entry.defaultValue = static_cast<double> (p->convertFrom0to1 (p->getDefaultValue()));
    }

    // The pointers stay good because list no longer grows; only this helper vector is reordered,
    // so entry.position still matches list.
    std::vector<Entry*> sorted;
    for (auto& entry : list)
        sorted.push_back (&entry);
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Entry* a, const Entry* b)
    {
        if (a->effect != b->effect)
            return a->effect < b->effect;
        return a->parameter->paramID.getCharPointer().compare (b->parameter->paramID.getCharPointer()) < 0;
    });
    for (auto& order : treeOrdered)
        order.clear();
    for (auto* entry : sorted)
    {
        // treeOrder counts within one tree: with two host and three effect entries, the first
        // effect entry has position 2, but treeOrder 0 if its identifier sorts first.
        auto& order = treeOrdered[entry->effect ? 1 : 0];
        entry->treeOrder = static_cast<int> (order.size());
        order.push_back (entry->position);
    }

    byId.reserve (list.size());
    // emplace keeps the first entry for a duplicate identifier, so a host parameter wins over an
    // effect one.
    for (const auto& entry : list)
        byId.emplace (bytesOf (entry.parameter->paramID), entry.position);
}

const ParameterIndex::Entry* ParameterIndex::find (const juce::String& id) const
{
    return find (bytesOf (id));
}

const ParameterIndex::Entry* ParameterIndex::findAt (bool effect, int place, const juce::String& id) const
{
    if (const auto* entry = atTreeOrder (effect, place))
        if (std::strcmp (entry->parameter->paramID.toRawUTF8(), id.toRawUTF8()) == 0)
            return entry;
    return find (id);
}

const ParameterIndex::Entry* ParameterIndex::find (std::string_view id) const
{
    const auto found = byId.find (id);
    return found == byId.end() ? nullptr : &list[static_cast<size_t> (found->second)];
}
} // namespace tolvar
