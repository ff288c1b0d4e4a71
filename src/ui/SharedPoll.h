#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// The editor's periodic work on one clock, in place of a juce::Timer each (the interface is the
// same). While the editor shows in a window the clock runs on that window's display frames, which
// JUCE wakes the message thread for anyway, so a settled editor costs no wake-up of its own;
// without a window (a hidden editor, tests) one timer stands in. Periods are kept to within a few
// milliseconds of the frames. Message thread only.
class SharedTimer
{
public:
    virtual ~SharedTimer();
    virtual void timerCallback() = 0;

    // Starts the count again from now.
    void startTimer (int periodMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return timerPeriodMs > 0; }
    int getTimerInterval() const noexcept { return timerPeriodMs; }

    // A display frame at a time of juce::Time::getMillisecondCounterHiRes.
    static void displayFrame (double nowMs);
    // Whether display frames drive the clock now, rather than its stand-in timer.
    static bool isOnDisplayFrames();

    // Gives the clock a component's display frames while it is on the desktop; the editor holds one.
    // While the component's window is not shown the clock calls nobody.
    class FrameDriver
    {
    public:
        explicit FrameDriver (juce::Component& component);

    private:
        bool shown = true;
        double shownAskedMs = -1.0e9;
        juce::VBlankAttachment attachment;
    };

protected:
    SharedTimer();

private:
    struct Clock;
    juce::SharedResourcePointer<Clock> clock;
    int timerPeriodMs = 0;
    double timerDueMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (SharedTimer)
};

// The editor's many small pollers (modulation rings, level meters, views that follow the engine):
// polled about 30 times a second from their construction to their destruction.
class PollClient : private SharedTimer
{
public:
    static constexpr int periodMs = 33;

    virtual void poll() = 0;

protected:
    PollClient() { startTimer (periodMs); }

private:
    void timerCallback() final { poll(); }
};
} // namespace tolvar::ui
