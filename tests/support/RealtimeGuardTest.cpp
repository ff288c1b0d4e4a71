/*
 * Checks the guard from both sides. One test runs a table of small calls, each under its own
 * guard, and compares which counters moved with what the row expects; the other lets a second
 * thread allocate and lock while this thread's guard must stay clean. Allocated memory leaves
 * through the shared `sink` and is released once the guard is gone.
 */
#include "support/RealtimeGuard.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <semaphore.h>
#include <shared_mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvar::test
{
namespace
{
// Each flag says whether its counter must end above zero, not by how much.
struct GuardCase
{
    const char* name;
    std::function<void()> run;
    bool allocates;
    bool frees;
    bool locks;
    bool syscalls = false;
    bool throws = false;
};

// Kept outside the guarded calls so that only the call under test is seen.
std::mutex standardMutex;
std::shared_mutex sharedMutex;
juce::CriticalSection criticalSection;
// The pointer itself is volatile, so its store must happen and the compiler can't drop the
// allocation behind it.
void* volatile sink = nullptr;              // owned: freed after each case
const void* volatile observed = nullptr;    // keeps results alive, never freed

TEST (RealtimeGuard, SeesEachForbiddenCallAndNothingElse)
{
    void* preallocated = nullptr;
    int* preallocatedInt = nullptr;
    sem_t semaphore;
    sem_init (&semaphore, 0, 0);
    int pipeEnds[2] {};
    ASSERT_EQ (::pipe (pipeEnds), 0);

    // The flags run allocates, frees, locks, syscalls, throws. The throw's row is true, true,
    // false, false, true because the exception object is itself allocated and freed; try_lock
    // counts as a lock though it never waits, while a juce::SpinLock works on an atomic and moves
    // no counter.
    const std::vector<GuardCase> cases {
        { "operator new", [] { sink = new int (1); }, true, false, false },
        { "operator delete", [&] { delete preallocatedInt; preallocatedInt = nullptr; }, false, true, false },
        { "malloc", [] { sink = std::malloc (16); }, true, false, false },
        { "realloc", [] { sink = std::realloc (nullptr, 16); }, true, false, false },
        { "free", [&] { std::free (preallocated); preallocated = nullptr; }, false, true, false },
        { "growing a vector", [] { std::vector<float> v; v.resize (64); observed = v.data(); }, true, true, false },
        { "a juce::String", [] { juce::String s ("not on the audio thread"); observed = s.toRawUTF8(); }, true, true, false },
        { "std::mutex", [] { std::lock_guard<std::mutex> l (standardMutex); }, false, false, true },
        { "std::shared_mutex", [] { std::shared_lock<std::shared_mutex> l (sharedMutex); }, false, false, true },
        { "juce::CriticalSection", [] { const juce::ScopedLock l (criticalSection); }, false, false, true },
        { "sem_wait", [&] { sem_post (&semaphore); sem_wait (&semaphore); }, false, false, true },
        { "try_lock", [] { if (standardMutex.try_lock()) standardMutex.unlock(); }, false, false, true },
        { "a juce::SpinLock", [] { juce::SpinLock spin; const juce::SpinLock::ScopedLockType l (spin); }, false, false, false },
        { "a write to a pipe", [&] { const char byte = 1; observed = ::write (pipeEnds[1], &byte, 1) == 1 ? nullptr : &byte; }, false, false, false, true },
        { "a sleep", [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); }, false, false, false, true },
        { "a throw", [] { try { throw 1; } catch (int) {} }, true, true, false, false, true },
        { "arithmetic", [] { float x = 1.0f; for (int i = 0; i < 100; ++i) x *= 1.0001f; observed = x > 0.0f ? nullptr : &x; }, false, false, false },
    };

    for (const auto& c : cases)
    {
        // Made anew for each row before the guard exists, so that the free and delete rows show a
        // release without an allocation.
        preallocated = std::malloc (16);
        preallocatedInt = new int (0);
        std::size_t allocations = 0, frees = 0, locks = 0, syscalls = 0, throws = 0;
        {
            RealtimeGuard guard;
            c.run();
            // Read while the guard is alive and kept outside its scope, so neither the cleanup nor
            // a failing expectation's message is counted.
            allocations = guard.allocations();
            frees = guard.frees();
            locks = guard.locks();
            syscalls = guard.syscalls();
            throws = guard.throws();
        }
        std::free (sink);
        sink = nullptr;
        // Already null after the free row, which makes this a no-op.
        std::free (preallocated);
        delete preallocatedInt;

        EXPECT_EQ (allocations > 0, c.allocates) << c.name;
        EXPECT_EQ (frees > 0, c.frees) << c.name;
        EXPECT_EQ (locks > 0, c.locks) << c.name;
        EXPECT_EQ (syscalls > 0, c.syscalls) << c.name;
        EXPECT_EQ (throws > 0, c.throws) << c.name;
    }
    sem_destroy (&semaphore);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

TEST (RealtimeGuard, CountsOnlyItsOwnThread)
{
    std::atomic<int> step { 0 };
    // Started before the guard, since creating a thread allocates; it waits for step 1 so that its
    // allocations and lock fall within the guard's life.
    std::thread other ([&] {
        while (step.load() == 0)
            std::this_thread::yield();
        std::vector<int> v (100);
        const std::lock_guard<std::mutex> l (standardMutex);
        sink = std::malloc (8);
        step = 2;
    });
    {
        RealtimeGuard guard;
        step = 1;
        while (step.load() != 2)
            ;   // a yield would be a system call of this thread's own
        EXPECT_TRUE (guard.isClean()) << guard.describe();
    }
    // Outside the guard, because a join can wait in the kernel.
    other.join();
    std::free (sink);
    sink = nullptr;
}
} // namespace
} // namespace tolvar::test
