#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui::menuHints
{
// The popup item under the pointer, as the look-and-feel last drew it.
struct Highlight
{
    juce::Component::SafePointer<juce::Component> owner;       // the menu's target, or null
    juce::Component::SafePointer<juce::Component> menuWindow;  // the modal menu window
    int itemId = 0;
    juce::String itemText;

    void clear();
};

// Stores an item's hint on the menu's owner (the combo box, or the menu's target component).
void set (juce::Component& owner, int itemId, const juce::String& hint);
juce::String get (const juce::Component& owner, int itemId);

// Called by the look-and-feel for every drawn item, before drawing it.
void itemDrawn (const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options, bool highlighted);

Highlight& highlight();

// The hint of the open menu's highlighted item for a reader in the given window: the stored
// hint, else the owner's tooltip. Clears the highlight when its menu is gone.
juce::String currentHint (const juce::Component& reader);
} // namespace tolvar::ui::menuHints
