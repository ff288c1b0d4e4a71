#pragma once

#include <juce_events/juce_events.h>

namespace tolvar
{
// Holds the message manager lock while it is engaged. On the message thread, or on a thread that
// already holds the lock, that costs nothing; on any other thread the message thread waits,
// between two of its messages, until the guard lets go, so no timer or asynchronous update runs
// half-way through the holder's work. The plug-in formats on Linux run their own message thread
// while the host calls in from threads of its own.
class MessageThreadGuard
{
public:
    MessageThreadGuard() { engage(); }
    ~MessageThreadGuard() { release(); }

    void engage();
    void release() noexcept;

private:
    juce::MessageManager::Lock* lock = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadGuard)
};
} // namespace tolvar
