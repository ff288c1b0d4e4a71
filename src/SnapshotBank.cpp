/*
 * Writes the snapshots as session text and reads them back, parsing a stored state only when its
 * tree is asked for. On load, restoreFrom pairs each state with the text the reader kept for it,
 * and get() turns that text into a tree on first use. On save, unparsed text goes out as it
 * stands, while the current item is written from the live state instead of its stored one.
 */
#include "SnapshotBank.h"

#include "XmlTextWriter.h"

#include <algorithm>

namespace tolvar
{
namespace
{
    const juce::Identifier snapshotsType ("Snapshots"), snapshotType ("Snapshot"), currentId ("current"), copyOfId ("copyOf");
}

//==============================================================================
SnapshotState& SnapshotState::operator= (juce::ValueTree state)
{
    tree = std::move (state);
    // Text takes precedence in get() and write(), so text left here would hide the newly assigned
    // tree.
    text.reset();
    return *this;
}

SnapshotState SnapshotState::ofWrittenText (std::string written)
{
    SnapshotState state;
    state.text = std::make_shared<const std::string> (std::move (written));
    return state;
}

const juce::ValueTree& SnapshotState::get() const
{
    // Parses at most once, even through a const reference. Text that can't be read leaves an
    // invalid tree, and as the text is dropped too, isValid() then turns false.
    if (text != nullptr)
    {
        auto read = readPlainXml (text->data(), text->size());
        tree = read.has_value() ? std::move (*read) : juce::ValueTree();
        text.reset();
    }
    return tree;
}

void SnapshotState::write (XmlTextWriter& xml) const
{
    if (text != nullptr)
        xml.writtenElement (text->data(), text->size());
    else if (tree.isValid())
        xml.element (tree);
}

//==============================================================================
void SnapshotBank::write (XmlTextWriter& xml, const juce::ValueTree& liveState, XmlTextWriter::Span liveChildren) const
{
    xml.beginElement (snapshotsType);
    xml.attribute (currentId, current);
    for (size_t i = 0; i < items.size(); ++i)
    {
        xml.beginElement (snapshotType);
        xml.attribute (copyOfId, items[i].copyOf);
        if (static_cast<int> (i) == current)
        {
            if (liveState.isValid())
            {
                xml.beginElement (liveState.getType());
                xml.attributesOf (liveState);
                xml.writtenAgain (liveChildren);
                xml.endElement();
            }
        }
        else
        {
            items[i].state.write (xml);
        }
        xml.endElement();
    }
    xml.endElement();
}

bool SnapshotBank::storedStateStaysText (const juce::ValueTree& element)
{
    if (! element.hasType (snapshotType))
        return false;
    const auto bank = element.getParent();
    if (! bank.hasType (snapshotsType))
        return false;
    const auto root = bank.getParent();
    // Only the first "Snapshots" directly under the topmost element qualifies; a deeper or second
    // one is read as a normal tree.
    return root.isValid() && ! root.getParent().isValid() && root.getChildWithName (snapshotsType) == bank;
}

void SnapshotBank::restoreFrom (const juce::ValueTree& snapshots, const std::vector<PlainXmlDeferral::Text>& texts)
{
    items.clear();
    for (auto child : snapshots)
    {
        if (static_cast<int> (items.size()) >= maxItems)
            break;
        if (child.hasType (snapshotType) && child.getNumChildren() > 0)
        {
            auto state = child.getChild (0);
            child.removeChild (0, nullptr);
            Item item ({}, static_cast<int> (child.getProperty (copyOfId, -1)));
            // ValueTree's == compares identity, not content, so a placeholder matches only its own
            // state.
            const auto text = std::find_if (texts.begin(), texts.end(), [&state] (const auto& t) { return t.placeholder == state; });
            if (text != texts.end())
                item.state = SnapshotState::ofWrittenText ({ text->begin, text->size });
            else
                item.state = std::move (state);
            items.push_back (std::move (item));
        }
    }
    // Runs after the loop because copyOf may point to a later item. With two items, a copyOf of 2
    // becomes -1.
    for (auto& item : items)
        if (item.copyOf < 0 || item.copyOf >= static_cast<int> (items.size()))
            item.copyOf = -1;
    if (items.empty())
        items.push_back ({});

    const int stored = snapshots.isValid() ? static_cast<int> (snapshots.getProperty (currentId, 0)) : 0;
    current = juce::jlimit (0, static_cast<int> (items.size()) - 1, stored);
}
} // namespace tolvar
