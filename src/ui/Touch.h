#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tolvar::ui::touch
{
// A component that takes a held touch as a right-button press.
class LongPressTarget
{
public:
    virtual ~LongPressTarget() = default;
    virtual void longPressed (const juce::MouseEvent& event) = 0;
};

// True from a long press until the next press of any source: the release of the held touch
// must not also count as a click.
extern bool longPressFired;

// Whether an event comes from a touch. X11 gives JUCE 7 no touch source, so tests put their own in.
using TouchTest = std::function<bool (const juce::MouseEvent&)>;
void setTouchTest (TouchTest test);
bool isTouch (const juce::MouseEvent& event);

// The one long-press handler of the process, listening to the windows of the editors (see
// WindowListener). A touch held 450 ms without moving 9 units reaches the nearest LongPressTarget
// as a right-button event.
class LongPress : public juce::MouseListener, private juce::Timer
{
public:
    ~LongPress() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr int holdMs = 450;
    bool isPending() const noexcept { return pressed.has_value(); }

    // The firing, also for tests that drive the hold without waiting.
    void timerCallback() override;

private:
    std::optional<juce::MouseEvent> pressed;
    juce::Component::SafePointer<juce::Component> pressedComponent;
};
} // namespace tolvar::ui::touch
