#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// Xlib's macros collide with JUCE and the tests.
#undef None
#undef Bool
#undef Status
#undef Success

namespace tolvar::test
{
// Pointer input and screen pixels through the X server itself, for a hosted plug-in's editor: its
// components belong to the plug-in's own copy of JUCE, so the host can only click and look.
class ScreenInput
{
public:
    ScreenInput() : display (XOpenDisplay (nullptr)) {}
    ~ScreenInput()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool available() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void click (juce::Point<int> screen)
    {
        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
        XFlush (display);
        pump (60);
        XTestFakeButtonEvent (display, 1, 1, CurrentTime);
        XFlush (display);
        pump (60);
        XTestFakeButtonEvent (display, 1, 0, CurrentTime);
        XFlush (display);
        pump (60);
    }

    juce::Colour pixel (juce::Point<int> screen)
    {
        auto* image = XGetImage (display, DefaultRootWindow (display), screen.x, screen.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        const auto value = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return juce::Colour ((juce::uint8) ((value >> 16) & 0xff), (juce::uint8) ((value >> 8) & 0xff),
                             (juce::uint8) (value & 0xff));
    }

    // Pumps the host's message loop (which also runs the plug-in's) until the test holds, for at
    // most `ms`; a busy machine only makes it wait longer.
    template <typename Test>
    static bool waitFor (Test&& test, int ms = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! test())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (20);
        }
        return true;
    }

    // A click that arrives before the window takes input is lost, so it is repeated while the test
    // fails; each answer is waited for long enough that a slow one is never clicked twice.
    template <typename Test>
    bool clickUntil (juce::Point<int> screen, Test&& test, int attempts = 3)
    {
        for (int i = 0; i < attempts; ++i)
        {
            click (screen);
            if (waitFor (test, 5000))
                return true;
        }
        return false;
    }

    // Waits until the point shows the same colour twice, 300 ms apart, and not the black of a window
    // that has not been drawn yet.
    bool waitUntilDrawn (juce::Point<int> screen)
    {
        return waitFor ([&] {
            const auto before = pixel (screen);
            pump (300);
            return before != juce::Colours::black && pixel (screen) == before;
        });
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

private:
    Display* display;

    JUCE_DECLARE_NON_COPYABLE (ScreenInput)
};

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}
} // namespace tolvar::test
