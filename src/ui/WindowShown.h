#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// Whether a component can be seen: visible up to a window on the desktop that the display shows
// (mapped, with every window it sits in, and not minimised). JUCE draws into a window that is
// unmapped or minimised all the same and calls its display frames on; the editor's drawing waits
// while this is false. The display is asked at most a few times a second per window, so this suits
// checks made on every frame; a window that shows again draws within half a second. Message thread
// only.
bool isWindowShown (const juce::Component& component);
} // namespace tolvar::ui
