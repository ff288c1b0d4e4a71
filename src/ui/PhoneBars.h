#pragma once

#include "ui/SharedPoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// The wide layout's slot selector: chevrons, the selected slot's power, number and name, and one
// dot per slot; taps, swipes and the power tap go to the owner through callbacks.
class SlotPager : public juce::Component, public SharedTimer
{
public:
    SlotPager();
    ~SlotPager() override;

    std::function<juce::String (int)> slotName;
    std::function<juce::Colour (int)> slotColour;
    std::function<bool (int)> slotEnabled;
    std::function<void (int)> onSelect, onOpenPicker, onTogglePower;
    int count = 9;
    int current = 0;

    struct Geometry
    {
        int L, R, M, Dw, N, P, numW;
    };
    Geometry geometry() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override { repaint(); }

private:
    void select (int index);
    juce::String nameOf (int slot) const { return slotName ? slotName (slot) : juce::String(); }

    bool swiped = false;
};

// The wide layout's row of tabs.
class TabBar : public juce::Component
{
public:
    explicit TabBar (const juce::StringArray& names);

    std::function<void (int)> onTabSelected;
    juce::StringArray tabs;
    int selected = 0;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace tolvar::ui
