/*
 * Keeps hints for popup menu items as properties on the component that owns the menu, and finds
 * the hint of the item now highlighted. itemDrawn() notes that item in one shared record and
 * currentHint() reads it back, so a hint appears only once the item has been drawn highlighted.
 */
#include "ui/MenuHints.h"

namespace tolvar::ui::menuHints
{
namespace
{
juce::Identifier keyFor (int itemId)
{
    return juce::Identifier ("menuHint" + juce::String (itemId));
}
} // namespace

void Highlight::clear()
{
    owner = nullptr;
    menuWindow = nullptr;
    itemId = 0;
    itemText.clear();
}

void set (juce::Component& owner, int itemId, const juce::String& hint)
{
    owner.getProperties().set (keyFor (itemId), hint);
}

juce::String get (const juce::Component& owner, int itemId)
{
    return owner.getProperties()[keyFor (itemId)].toString();
}

Highlight& highlight()
{
    static Highlight current;
    return current;
}

void itemDrawn (const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options, bool highlighted)
{
    auto& h = highlight();
    auto* target = options.getTargetComponent();
    if (highlighted)
    {
        h.owner = target;
        h.menuWindow = juce::Component::getCurrentlyModalComponent();
        h.itemId = item.itemID;
        h.itemText = item.text;
    }
    else if (h.owner.getComponent() == target && h.itemId == item.itemID && h.itemText == item.text)
    {
        // Only the recorded item clears the record: when the pointer moves from item 3 to 4, a
        // plain redraw of 3 after 4 was lit leaves 4 in place.
        h.clear();
    }
}

juce::String currentHint (const juce::Component& reader)
{
    auto& h = highlight();
    if (h.itemId == 0 && h.itemText.isEmpty())
        return {};
    auto* owner = h.owner.getComponent();
    auto* window = h.menuWindow.getComponent();
    if (owner == nullptr || window == nullptr || juce::Component::getCurrentlyModalComponent() != window)
    {
        h.clear();
        return {};
    }
    // A reader in another window gets nothing, but the record stays for one in the owner's window.
    if (owner->getTopLevelComponent() != reader.getTopLevelComponent())
        return {};
    auto hint = get (*owner, h.itemId);
    if (hint.isEmpty())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (owner))
            hint = client->getTooltip();
    return hint;
}
} // namespace tolvar::ui::menuHints
