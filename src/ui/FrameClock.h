#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tolvar::ui
{
// Display-frame callbacks with a time stamp in seconds, at most 60 a second. JUCE 7's
// VBlankAttachment gives no time stamp, and on Linux without a display rate it ticks at 100 Hz;
// it runs only while the component is on screen, so tests call tick themselves.
//
// The callback says whether anything moved. After half a second of frames in which nothing did,
// the clock lets the display go and looks ten times a second instead; the first frame that moves
// brings the display's rate back. A settled view then wakes the message thread a few times a
// second rather than at the display's rate.
class FrameClock : private juce::Timer
{
public:
    FrameClock (juce::Component& component, std::function<bool (double seconds)> onFrame);
    ~FrameClock() override;

    void tick (double nowMs);
    bool isResting() const noexcept { return resting; }

    static constexpr double minimumPeriodMs = 1000.0 / 60.0;
    static constexpr int restAfterFrames = 30;
    static constexpr int restingPeriodMs = 100;

private:
    void timerCallback() override;
    void wake();

    juce::Component& owner;
    std::function<bool (double)> frame;
    double lastMs = -1.0e9;
    int stillFrames = 0;
    bool resting = false;
    // Let go from the timer, never from inside its own callback.
    std::unique_ptr<juce::VBlankAttachment> attachment;
};
} // namespace tolvar::ui
