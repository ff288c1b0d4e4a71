#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// A click that opens a context menu: the right button, or Ctrl held (on Linux JUCE's
// isPopupMenu is the right button only, Ctrl being the command key there).
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}
} // namespace tolvar::ui
