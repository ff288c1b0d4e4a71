#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvar::test
{
// Runs the message loop for the time given, and on until every message posted before the call has
// been delivered: on a loaded machine the time alone can pass before the first dispatch.
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    pumpPostedMessages();
}

// A render of the component at a scale, and colour samples of it in the component's own units.
struct Snapshot
{
    Snapshot (juce::Component& component, float renderScale = 1.0f)
        : scale (renderScale), image (component.createComponentSnapshot (component.getLocalBounds(), true, renderScale))
    {
    }

    juce::Colour at (float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (x * scale - 0.5f), juce::roundToInt (y * scale - 0.5f));
    }

    float scale;
    juce::Image image;
};

inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto d = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
    if (d (actual.getRed(), expected.getRed()) <= tolerance && d (actual.getGreen(), expected.getGreen()) <= tolerance
        && d (actual.getBlue(), expected.getBlue()) <= tolerance && d (actual.getAlpha(), expected.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// Mouse input through the window's peer, so JUCE does its own hit testing, mouse-source bookkeeping
// and event delivery down the real hierarchy.
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& onDesktop,
                          juce::MouseInputSource::InputSourceType sourceType = juce::MouseInputSource::InputSourceType::mouse)
        : top (onDesktop), type (sourceType)
    {
    }

    // A point of a component, in the top-level window's coordinates.
    juce::Point<float> pointOf (juce::Component& component, juce::Point<float> local) const
    {
        return top.getLocalPoint (&component, local);
    }

    void move (juce::Point<float> p) { send (p, juce::ModifierKeys()); }
    void press (juce::Point<float> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        held = buttons;
        send (p, buttons);
    }
    void drag (juce::Point<float> p) { send (p, held); }
    void release (juce::Point<float> p)
    {
        held = {};
        send (p, juce::ModifierKeys (held.withoutMouseButtons()));
    }
    void click (juce::Point<float> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        move (p);
        press (p, buttons);
        release (p);
    }
    void wheel (juce::Point<float> p, float deltaY)
    {
        auto* peer = top.getPeer();
        ASSERT_NE (peer, nullptr) << "the component is not on the desktop";
        time += 20;
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        peer->handleMouseWheel (type, p, time, details);
    }
    void click (juce::Component& component, juce::Point<float> local,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        click (pointOf (component, local), buttons);
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        auto* peer = top.getPeer();
        ASSERT_NE (peer, nullptr) << "the component is not on the desktop";
        time += 20;
        // The buttons held, as a real button event would record them: while they are down JUCE ignores
        // the crossing events that other windows on a shared display cause under the real pointer,
        // which would otherwise release the drag half-way. A real motion of the pointer still arrives as
        // a drag, so no test moves the pointer on the shared display.
        const auto buttons = juce::ModifierKeys::allMouseButtonModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (
            mods.getRawFlags() & buttons);
        peer->handleMouseEvent (type, p, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& top;
    juce::MouseInputSource::InputSourceType type;
    juce::ModifierKeys held;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Counts its paints: laid over or under a view, it tells what a repaint reached.
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// A component placed on the desktop (a real X window under Xvfb) for as long as this lives.
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.setOpaque (true);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setTopLeftPosition (40, 40);
        component.setVisible (true);
        pump (30);
    }
    ~OnDesktop()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

private:
    juce::Component& component;
};
} // namespace tolvar::test
