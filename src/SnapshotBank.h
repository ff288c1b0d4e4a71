#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tolvar
{
class XmlTextWriter;

// Up to four complete sounds to switch between. The live sound is the processor's parameters;
// the current item's stored state is stale while the user edits.
struct SnapshotBank
{
    struct Item
    {
        juce::ValueTree state; // a full state, or invalid for a snapshot never stored
        int copyOf = -1;       // the snapshot this is an unedited copy of, else -1
    };

    static constexpr int maxItems = 4;

    std::vector<Item> items { Item {} };
    int current = 0;

    // The stored form, "Snapshots" with one "Snapshot" per item; the current one holds the live
    // state. Written straight from the items: copying four full states first would double the cost.
    void write (XmlTextWriter& xml, const juce::ValueTree& liveState) const;

    // Reads the stored form, keeping the invariants: 1 to 4 items, current and copyOf in range.
    // An invalid tree gives the single empty snapshot. The states are taken out of the given tree
    // rather than copied: a session read holds four full states.
    void restoreFrom (const juce::ValueTree& snapshots);
};
} // namespace tolvar
