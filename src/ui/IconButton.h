#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// A button drawn as its icon alone: 0 a cross, 1 a waste bin.
class IconButton : public juce::Button
{
public:
    IconButton (const juce::String& name, int iconNumber) : juce::Button (name), icon (iconNumber) {}
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    int icon;
};

// A button drawn as its name alone.
class WordButton : public juce::Button
{
public:
    explicit WordButton (const juce::String& name) : juce::Button (name) {}
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
} // namespace tolvar::ui
