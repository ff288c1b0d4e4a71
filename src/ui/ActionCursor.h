#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// The routing view's pointer with a "Split" or "Join" pill: a 62 x 26 drawing at double resolution,
// its hot spot at the arrow's tip.
juce::Image drawActionCursor (bool split);
juce::MouseCursor makeActionCursor (bool split);

// Drawn on first use, then kept until the program ends.
const juce::MouseCursor& splitCursor();
const juce::MouseCursor& joinCursor();
} // namespace tolvar::ui
