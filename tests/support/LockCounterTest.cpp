/*
 * Checks what LockCounter counts on its own thread, and that its waits stay at zero for a free
 * mutex but rise for a held one.
 */
#include "support/LockCounter.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tolvar::test
{
namespace
{
TEST (LockCounter, SeesTheLocksOfStdMutexAndCriticalSectionOnThisThreadOnly)
{
    std::mutex mutex;
    juce::CriticalSection section;
    {
        LockCounter locks;
        {
            const std::lock_guard<std::mutex> guard (mutex);
        }
        {
            const juce::ScopedLock guard (section);
        }
        EXPECT_EQ (locks.count(), 2u);
        EXPECT_TRUE (section.tryEnter());
        // Leaving a section is an unlock, which is not counted, so the total goes from 2 to 3 for
        // tryEnter alone.
        section.exit();
        EXPECT_EQ (locks.count(), 3u);
    }

    LockCounter locks;
    // The lock runs on a thread whose own counting flag is still false.
    std::thread other ([&mutex] { const std::lock_guard<std::mutex> guard (mutex); });
    other.join();
    EXPECT_EQ (locks.count(), 0u);
}

TEST (LockCounter, TellsAWaitForALockAnotherThreadHoldsFromAFreeLock)
{
    std::mutex mutex;
    {
        LockCounter locks;
        const std::lock_guard<std::mutex> guard (mutex);
        EXPECT_EQ (locks.waits(), 0u);
    }

    // The holder lets go only well after this thread has gone for the lock.
    std::atomic<bool> held { false }, asking { false };
    std::thread holder ([&] {
        const std::lock_guard<std::mutex> guard (mutex);
        held = true;
        while (! asking)
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    });
    while (! held)
        std::this_thread::yield();
    // Built once the holder owns the mutex, so the lock below finds it busy. The failed try and
    // the blocking call after it count as 1 lock, not 2.
    LockCounter locks;
    asking = true;
    {
        const std::lock_guard<std::mutex> guard (mutex);
    }
    holder.join();
    EXPECT_EQ (locks.count(), 1u);
    EXPECT_GE (locks.waits(), 1u);
}
} // namespace
} // namespace tolvar::test
