#include "support/SystemCallCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace tolvar::test
{
namespace
{
// A message posted from a thread other than the message thread writes to JUCE's message pipe.
TEST (SystemCallCounter, SeesWritesPostedMessagesAndThrowsOnThisThreadOnly)
{
    const int file = ::open ("/dev/null", O_WRONLY);
    ASSERT_GE (file, 0);
    {
        SystemCallCounter calls;
        EXPECT_EQ (::write (file, "x", 1), 1);
        try
        {
            throw std::runtime_error ("caught");
        }
        catch (const std::exception&)
        {
        }
        EXPECT_EQ (calls.count(), 1u);
        EXPECT_EQ (calls.throws(), 1u);
    }

    SystemCallCounter calls;
    std::thread other ([file] {
        EXPECT_EQ (::write (file, "x", 1), 1);
        juce::MessageManager::callAsync ([] {});
    });
    other.join();
    ::close (file);
    EXPECT_EQ (calls.count(), 1u);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    std::size_t posted = 0;
    std::thread poster ([&posted] {
        const SystemCallCounter counter;
        juce::MessageManager::callAsync ([] {});
        posted = counter.count();
    });
    poster.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_GE (posted, 1u);
}
} // namespace
} // namespace tolvar::test
