#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// The panel of one effect's controls, built from a list of control entries.
class EffectPanel
{
public:
    // Draws item i of a choice into an area in a colour, given the live value.
    using Picture = std::function<void (juce::Graphics&, juce::Rectangle<float>, int, juce::Colour, float)>;

    // One control as plain data. The kind of control follows from the parameter's class and from
    // `segments` and `picture`; everything else only places it.
    struct ControlEntry
    {
        juce::String id;
        juce::String label;
        juce::StringArray segments;   // exactly two turn an on/off parameter into a segmented switch
        int page = 0;
        bool comboLabel = false;
        int span = 1;
        juce::String tooltip;
        juce::String group;
        bool newRow = false;
        int indent = 0;
        Picture picture;              // turns a choice parameter into a choice stack
        juce::String liveValueId;     // the parameter whose raw value the picture receives
        bool inHeader = false;
        bool stackUnder = false;
    };
};
} // namespace tolvar::ui
