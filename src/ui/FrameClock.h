#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tolvar::ui
{
// Display-frame callbacks with a time stamp in seconds, at most 60 a second. JUCE 7's
// VBlankAttachment gives no time stamp, and on Linux without a display rate it ticks at 100 Hz;
// it runs only while the component is on screen, so tests call tick themselves.
class FrameClock
{
public:
    FrameClock (juce::Component& component, std::function<void (double seconds)> onFrame);

    void tick (double nowMs);

    static constexpr double minimumPeriodMs = 1000.0 / 60.0;

private:
    std::function<void (double)> frame;
    double lastMs = -1.0e9;
    juce::VBlankAttachment attachment;
};
} // namespace tolvar::ui
