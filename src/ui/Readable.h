#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui::readable
{
// The smallest a knob (the side of its dial) and a text may be in design units, in either layout.
// The normal layout's smallest window draws them at three quarters: a 32-unit knob is then 24 pixels
// across and a 10-unit text 7.5 pixels high; the wide layout is never drawn below 1.3 times.
constexpr int knobDiameter = 32;
constexpr float textHeight = 10.0f;

// A label too narrow for its text at the look's height (less a margin each side) is drawn smaller,
// down to the readable height; one wide enough goes back to the look's height. Call it after the
// label's bounds are set.
void fitText (juce::Label& label, float sideMargin = 0.0f);
} // namespace tolvar::ui::readable
