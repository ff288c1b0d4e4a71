#pragma once

#include "ui/SharedPoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// The hint line: a bold name and its description, scrolled sideways when it does not fit.
class HintText : public juce::Component, private SharedTimer
{
public:
    HintText();

    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return text; }

    // The length of the name set in bold: up to the first ": ", " (" or ". " within 40 characters.
    static int nameLength (const juce::String& text);

    // How far the line is scrolled left, e milliseconds into its cycle.
    static float scrollOffset (float layoutWidth, float width, double elapsedMs);

    float layoutWidth() const noexcept { return layout.getWidth(); }
    bool isScrolling() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics&) override;
    void resized() override { restartScroll(); }
    void visibilityChanged() override { restartScroll(); }
    void parentHierarchyChanged() override { restartScroll(); }
    void timerCallback() override;

private:
    void restartScroll();

    juce::String text;
    juce::TextLayout layout;
    double scrollStart = 0.0;
};
} // namespace tolvar::ui
