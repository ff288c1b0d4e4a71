#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// Display-frame callbacks with a time stamp in seconds, at most 60 a second. JUCE 7's
// VBlankAttachment gives no time stamp, and on Linux without a display rate it ticks at 100 Hz;
// it runs for a window that is unmapped or minimised too, so the clock calls nothing
// while its component's window is not shown (tests call tick themselves).
//
// The callback says whether anything moved. After half a second of frames in which nothing did,
// the clock rests: it looks ten times a second, and only while the view is on screen; the first
// frame that moves brings the display's rate back. Resting stays on the display's callbacks, which
// JUCE runs for the window anyway, so a settled view wakes the message thread not at all.
class FrameClock
{
public:
    FrameClock (juce::Component& component, std::function<bool (double seconds)> onFrame);

    void tick (double nowMs);
    bool isResting() const noexcept { return resting; }

    static constexpr double minimumPeriodMs = 1000.0 / 60.0;
    static constexpr int restAfterFrames = 30;
    static constexpr int restingPeriodMs = 100;

private:
    void displayFrame();

    juce::Component& owner;
    std::function<bool (double)> frame;
    double lastMs = -1.0e9;
    int stillFrames = 0;
    bool resting = false;
    juce::VBlankAttachment attachment;
};
} // namespace tolvar::ui
