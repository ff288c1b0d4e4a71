#pragma once

#include "PlainXmlReader.h"
#include "XmlTextWriter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar
{

// A snapshot's full state. One read from a session stays the text it was stored as until the tree
// is asked for: a session holds four of them, and most loads never recall one. Message thread only.
class SnapshotState
{
public:
    SnapshotState() = default;
    explicit SnapshotState (juce::ValueTree state) : tree (std::move (state)) {}
    SnapshotState& operator= (juce::ValueTree state);

    // Text that readPlainXml reads into a tree and that XmlTextWriter writes back unchanged.
    static SnapshotState ofWrittenText (std::string text);

    bool isValid() const { return text != nullptr || tree.isValid(); }
    bool isEquivalentTo (const juce::ValueTree& other) const { return get().isEquivalentTo (other); }
    const juce::ValueTree& get() const;
    operator const juce::ValueTree&() const { return get(); }

    // As a child of the open element; nothing when invalid.
    void write (XmlTextWriter& xml) const;

private:
    mutable juce::ValueTree tree;
    mutable std::shared_ptr<const std::string> text;
};

// Up to four complete sounds to switch between. The live sound is the processor's parameters;
// the current item's stored state is stale while the user edits.
struct SnapshotBank
{
    struct Item
    {
        Item() = default;
        Item (juce::ValueTree stateToUse, int copyOfToUse) : state (std::move (stateToUse)), copyOf (copyOfToUse) {}

        SnapshotState state; // a full state, or invalid for a snapshot never stored
        int copyOf = -1;     // the snapshot this is an unedited copy of, else -1
    };

    static constexpr int maxItems = 4;

    std::vector<Item> items { Item {} };
    int current = 0;

    // The stored form, "Snapshots" with one "Snapshot" per item; the current one holds the live
    // state, whose children are the text already written at liveChildren. Written straight from
    // the items: copying four full states first would double the cost.
    void write (XmlTextWriter& xml, const juce::ValueTree& liveState, XmlTextWriter::Span liveChildren) const;

    // For reading a session whose root holds the stored form: the states of the snapshots stay
    // text (PlainXmlDeferral::firstChildOf).
    static bool storedStateStaysText (const juce::ValueTree& element);

    // Reads the stored form, keeping the invariants: 1 to 4 items, current and copyOf in range.
    // An invalid tree gives the single empty snapshot. The states are taken out of the given tree
    // rather than copied, and a state that the reader left as text stays text.
    void restoreFrom (const juce::ValueTree& snapshots, const std::vector<PlainXmlDeferral::Text>& texts = {});
};
} // namespace tolvar
