#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvar::test
{
// Runs the message loop until the condition holds; false if it still does not after the bound,
// which is generous because a loaded machine can hold timers up for seconds. A test waiting for
// what a timer or a posted message does waits for that, never for a fixed time.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Runs the message loop until every message posted before the call has been delivered (an
// AsyncUpdater's among them).
inline bool pumpPostedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([&delivered] { return delivered->load(); });
}

// Runs the message loop until every timer running at the call with a period of periodMs or less
// has fired since, and so has done what was waiting for it (or shown that nothing was): a timer of
// that period started now fires its second time after each of them has had a turn.
inline bool pumpUntilTimersHaveRun (int periodMs)
{
    struct Probe : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } probe;
    probe.startTimer (periodMs);
    return pumpUntil ([&probe] { return probe.ticks >= 2; });
}
} // namespace tolvar::test
