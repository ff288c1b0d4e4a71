#include "ui/FrameClock.h"

#include "ui/Clock.h"
#include "ui/OnScreen.h"

namespace tolvar::ui
{
FrameClock::FrameClock (juce::Component& component, std::function<bool (double)> onFrame)
    : owner (component), frame (std::move (onFrame))
{
    wake();
}

FrameClock::~FrameClock()
{
    stopTimer();
}

void FrameClock::wake()
{
    stopTimer();
    resting = false;
    stillFrames = 0;
    if (attachment == nullptr)
        attachment = std::make_unique<juce::VBlankAttachment> (&owner, [this] {
            if (! resting)
                tick (clock::nowMs());
        });
}

void FrameClock::timerCallback()
{
    attachment.reset();
    // A hidden view rests until it shows again: the display's callbacks would run for it regardless.
    if (isOnScreen (owner))
        tick (clock::nowMs());
}

void FrameClock::tick (double nowMs)
{
    // A little slack, so that a 60 Hz display does not drop every other frame to jitter.
    if (nowMs - lastMs < minimumPeriodMs - 1.0)
        return;
    lastMs = nowMs;
    if (frame && frame (nowMs / 1000.0))
    {
        if (resting)
            wake();
        stillFrames = 0;
    }
    else if (! resting && ++stillFrames >= restAfterFrames)
    {
        resting = true;
        startTimer (restingPeriodMs);
    }
}
} // namespace tolvar::ui
