#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// Whether a component is visible all the way up to a window on the desktop. JUCE 7's isShowing also
// asks the X server whether that window is minimised, a round trip on every call: too dear for
// checks made on every frame, and a minimised window draws nothing anyway.
inline bool isOnScreen (const juce::Component& component) noexcept
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        if (c->getParentComponent() == nullptr)
            return c->isOnDesktop();
    }
    return false;
}
} // namespace tolvar::ui
