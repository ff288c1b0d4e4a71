#include "SnapshotBank.h"

#include "XmlTextWriter.h"

namespace tolvar
{
void SnapshotBank::write (XmlTextWriter& xml, const juce::ValueTree& liveState) const
{
    static const juce::Identifier snapshotsType ("Snapshots"), snapshotType ("Snapshot"), currentId ("current"),
        copyOfId ("copyOf");
    xml.beginElement (snapshotsType);
    xml.attribute (currentId, current);
    for (size_t i = 0; i < items.size(); ++i)
    {
        xml.beginElement (snapshotType);
        xml.attribute (copyOfId, items[i].copyOf);
        const auto& state = static_cast<int> (i) == current ? liveState : items[i].state;
        if (state.isValid())
            xml.element (state);
        xml.endElement();
    }
    xml.endElement();
}

void SnapshotBank::restoreFrom (const juce::ValueTree& snapshots)
{
    items.clear();
    for (auto child : snapshots)
    {
        if (static_cast<int> (items.size()) >= maxItems)
            break;
        if (child.hasType ("Snapshot") && child.getNumChildren() > 0)
        {
            auto state = child.getChild (0);
            child.removeChild (0, nullptr);
            items.push_back ({ std::move (state), static_cast<int> (child.getProperty ("copyOf", -1)) });
        }
    }
    for (auto& item : items)
        if (item.copyOf < 0 || item.copyOf >= static_cast<int> (items.size()))
            item.copyOf = -1;
    if (items.empty())
        items.push_back ({});

    const int stored = snapshots.isValid() ? static_cast<int> (snapshots.getProperty ("current", 0)) : 0;
    current = juce::jlimit (0, static_cast<int> (items.size()) - 1, stored);
}
} // namespace tolvar
