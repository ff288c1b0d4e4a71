#include "ui/FrameClock.h"

#include "ui/Clock.h"
#include "ui/WindowShown.h"

namespace tolvar::ui
{
FrameClock::FrameClock (juce::Component& component, std::function<bool (double)> onFrame)
    : owner (component), frame (std::move (onFrame)), attachment (&component, [this] { displayFrame(); })
{
}

void FrameClock::displayFrame()
{
    const auto nowMs = clock::nowMs();
    // A view that does not show waits: the display's callbacks run for it regardless. It is asked
    // only when a frame is due.
    if (nowMs - lastMs < (resting ? restingPeriodMs : minimumPeriodMs) - 1.0 || ! isWindowShown (owner))
        return;
    tick (nowMs);
}

void FrameClock::tick (double nowMs)
{
    // A little slack, so that a 60 Hz display does not drop every other frame to jitter.
    if (nowMs - lastMs < (resting ? restingPeriodMs : minimumPeriodMs) - 1.0)
        return;
    lastMs = nowMs;
    if (frame && frame (nowMs / 1000.0))
    {
        resting = false;
        stillFrames = 0;
    }
    else if (! resting && ++stillFrames >= restAfterFrames)
        resting = true;
}
} // namespace tolvar::ui
