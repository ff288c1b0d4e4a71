/*
 * Turns a held touch into a right-button event. A press stores itself and starts the timer; a move
 * too far or a release clears both, and the timer's firing builds the event and hands it on. The
 * stored press doubles as the sign that a hold is pending, while longPressFired outlives it.
 */
#include "ui/Touch.h"

#include <cmath>

namespace tolvar::ui::touch
{
bool longPressFired = false;

namespace
{
TouchTest& touchTest()
{
    static TouchTest test;
    return test;
}
} // namespace

void setTouchTest (TouchTest test)
{
    touchTest() = std::move (test);
}

bool isTouch (const juce::MouseEvent& event)
{
    if (const auto& test = touchTest())
        return test (event);
    return event.source.getType() == juce::MouseInputSource::InputSourceType::touch;
}

LongPress::~LongPress()
{
    stopTimer();
    pressedComponent = nullptr;
}

void LongPress::mouseDown (const juce::MouseEvent& event)
{
    longPressFired = false;
    pressed.reset();
    stopTimer();
    if (isTouch (event) && event.originalComponent != nullptr)
    {
        // Positions are kept relative to the pressed component, because the event built later
        // names that component as its own.
        pressed.emplace (event.getEventRelativeTo (event.originalComponent));
        pressedComponent = event.originalComponent;
        startTimer (holdMs);
    }
}

void LongPress::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed)
        return;
    const auto moved = event.position - event.mouseDownPosition;
    // The distance is rounded first: 8.4 units count as 8 and keep the hold, 8.6 count as 9 and
    // end it.
    if (juce::roundToInt (std::hypot (moved.x, moved.y)) > 8)
    {
        pressed.reset();
        stopTimer();
    }
}

void LongPress::mouseUp (const juce::MouseEvent&)
{
    pressed.reset();
    stopTimer();
}

void LongPress::timerCallback()
{
    // A JUCE timer repeats until stopped, and one hold may fire only once.
    stopTimer();
    auto* component = pressedComponent.getComponent();
    if (! pressed || component == nullptr)
        return;

    LongPressTarget* target = nullptr;
    for (auto* c = component; c != nullptr && target == nullptr; c = c->getParentComponent())
        target = dynamic_cast<LongPressTarget*> (c);
    if (target == nullptr)
    {
        pressed.reset();
        return;
    }

    const auto& p = *pressed;
    const juce::MouseEvent event (p.source, p.position.roundToInt().toFloat(), juce::ModifierKeys::rightButtonModifier,
                                  p.pressure, p.orientation, p.rotation, p.tiltX, p.tiltY, component, component,
                                  juce::Time::getCurrentTime(), p.mouseDownPosition, p.mouseDownTime, 1, false);
    longPressFired = true;
    // Cleared after the event is built, since p refers into it, and before the call, so
    // isPending() is already false inside the target.
    pressed.reset();
    target->longPressed (event);
}
} // namespace tolvar::ui::touch
