#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// Shows a context menu next to its target and hands the chosen id (0 when dismissed) to `done`.
// Tests take the menu instead of a window, which Xvfb without a window manager may close at once.
using MenuShower = std::function<void (const juce::PopupMenu&, juce::Component& target, std::function<void (int)> done)>;
void showContextMenu (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> done);
// The same, placed at a screen area of the target (a button drawn inside it).
void showContextMenu (const juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> screenArea,
                      std::function<void (int)> done);
void interceptContextMenusForTesting (MenuShower shower);
// The same, also handed the screen area the menu was to open at (empty: the target's bounds).
using PlacedMenuShower = std::function<void (const juce::PopupMenu&, juce::Component& target, juce::Rectangle<int> screenArea,
                                             std::function<void (int)> done)>;
void interceptPlacedContextMenusForTesting (PlacedMenuShower shower);
} // namespace tolvar::ui
