#include "ui/FrameClock.h"

#include "ui/Clock.h"

namespace tolvar::ui
{
FrameClock::FrameClock (juce::Component& component, std::function<void (double)> onFrame)
    : frame (std::move (onFrame)), attachment (&component, [this] { tick (clock::nowMs()); })
{
}

void FrameClock::tick (double nowMs)
{
    // A little slack, so that a 60 Hz display does not drop every other frame to jitter.
    if (nowMs - lastMs < minimumPeriodMs - 1.0)
        return;
    lastMs = nowMs;
    if (frame)
        frame (nowMs / 1000.0);
}
} // namespace tolvar::ui
