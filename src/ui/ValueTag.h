#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tolvar::ui
{
// The value bubble under a knob's anchor while it is dragged, and briefly after a change made
// under the pointer. One tag serves many sliders with one bubble.
class ValueTag
{
public:
    ValueTag();
    ~ValueTag();

    // Replaces the slider's onDragStart and onValueChange.
    void attach (juce::Slider& slider, juce::Component& anchor, std::function<juce::Colour()> colour);
    void show (juce::Slider& slider, juce::Component& anchor, juce::Colour colour);

    // The bubble, once shown; for tests.
    juce::Component* bubble() const;
    juce::String bubbleText() const;

private:
    class Popup;
    std::unique_ptr<Popup> popup;
};
} // namespace tolvar::ui
