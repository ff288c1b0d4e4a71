#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// Styles a button as one of a row of choices in the accent colour; the look-and-feel reads the
// "choice" property.
void makeChoice (juce::Button& button, juce::Colour accent);
} // namespace tolvar::ui
