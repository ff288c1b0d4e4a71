#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui::pointer
{
// Where the pointer is, in screen coordinates, as the editor's own mouse events last said (the hint
// bar records them). Tooltips are read ten times a second while the pointer rests on them, and
// asking JUCE would ask the X server each time. Until an event is recorded, JUCE is asked.
// Message thread only.
void remember (juce::Point<float> screenPosition);
void forget();
juce::Point<float> screenPosition();

// The same in a component's coordinates.
inline juce::Point<float> in (const juce::Component& component)
{
    return component.getLocalPoint (nullptr, screenPosition());
}
} // namespace tolvar::ui::pointer
