#include "support/SystemCallCounter.h"
#include "support/FreshPages.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A thread's first touch of a page is a fault, and a fault stands for no wait: a sleep beside fresh
// pages counts, however many were touched.
TEST (SystemCallCounter, SeesASleepBesideFreshPages)
{
    for (const int pages : { 0, 1, 4, 64 })
        for (const bool sleeps : { false, true })
        {
            FreshPages fresh (pages);
            ASSERT_TRUE (fresh.isMapped());
            std::size_t count = 0;
            SystemCallCounter::KernelCounts kernel;
            {
                const SystemCallCounter calls;
                fresh.touch();
                if (sleeps)
                    sleepInTheKernel();
                kernel = calls.kernelCounts();
                count = calls.count();
            }
            const auto where = std::to_string (pages) + " fresh pages" + (sleeps ? " and a sleep" : "");
            EXPECT_EQ (count > 0, sleeps) << where << ": " << count << " calls, " << kernel.waits << " waits, "
                                          << kernel.faults << " faults";
            EXPECT_GE (kernel.faults, (std::uint64_t) pages) << where;
        }
}

// Calls the C library makes inside itself reach the kernel past the counted definitions: the kernel's
// own counts of the thread see them. Standard error goes to /dev/null meanwhile, unbuffered as ever.
TEST (SystemCallCounter, SeesTheKernelCallsMadeInsideTheCLibrary)
{
    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
    std::thread waker;
    struct Case
    {
        const char* name;
        std::function<void()> run;
        std::size_t kernelWrites, kernelWaits;
        bool counted;
    };
    const std::vector<Case> cases {
        { "nothing", [] {}, 0, 0, false },
        { "an fprintf to standard error", [] { std::fprintf (stderr, "counted\n"); }, 1, 0,
          SystemCallCounter::seesWritesInsideLibraries() },
        { "a wait for another thread",
          [&] {
              std::unique_lock<std::mutex> lock (mutex);
              wake.wait (lock, [&] { return woken; });
          },
          0, 1, true },
    };

    const int quiet = ::open ("/dev/null", O_WRONLY);
    ASSERT_GE (quiet, 0);
    std::fflush (stderr);
    const int savedError = ::dup (STDERR_FILENO);
    ASSERT_GE (::dup2 (quiet, STDERR_FILENO), 0);
    for (const auto& c : cases)
    {
        woken = false;
        waker = std::thread ([&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            const std::lock_guard<std::mutex> lock (mutex);
            woken = true;
            wake.notify_all();
        });
        std::size_t count = 0;
        SystemCallCounter::KernelCounts kernel;
        {
            const SystemCallCounter calls;
            c.run();
            kernel = calls.kernelCounts();
            // Asking twice counts nothing more: the counter's own reads are its own.
            count = calls.count();
            EXPECT_EQ (calls.count(), count) << c.name;
        }
        waker.join();
        // A wait may wake more than once.
        EXPECT_EQ (count > 0, c.counted) << c.name << ": " << count;
        EXPECT_EQ (kernel.reads, 0u) << c.name;
        EXPECT_EQ (kernel.writes, c.kernelWrites) << c.name;
        EXPECT_EQ (kernel.waits >= 1, c.kernelWaits >= 1) << c.name;
    }
    ::dup2 (savedError, STDERR_FILENO);
    ::close (savedError);
    ::close (quiet);
}
} // namespace
} // namespace tolvar::test
