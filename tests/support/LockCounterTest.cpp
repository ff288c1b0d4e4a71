#include "support/LockCounter.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <mutex>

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
        section.exit();
        EXPECT_EQ (locks.count(), 3u);
    }

    LockCounter locks;
    std::thread other ([&mutex] { const std::lock_guard<std::mutex> guard (mutex); });
    other.join();
    EXPECT_EQ (locks.count(), 0u);
}
} // namespace
} // namespace tolvar::test
