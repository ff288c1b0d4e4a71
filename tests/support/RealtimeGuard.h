#pragma once

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/SystemCallCounter.h"

#include <string>

namespace tolvar::test
{
// Everything the audio thread must never do, counted on this thread while an instance is alive:
//     RealtimeGuard guard;
//     processor.processBlock (buffer, midi);
//     EXPECT_TRUE (guard.isClean()) << guard.describe();
class RealtimeGuard
{
public:
    std::size_t allocations() const noexcept { return allocationCounter.count(); }
    std::size_t frees() const noexcept { return allocationCounter.frees(); }
    std::size_t locks() const noexcept { return lockCounter.count(); }
    // The blocking waits among the locks, for a lock another thread held; syscalls() counts them too.
    std::size_t lockWaits() const noexcept { return lockCounter.waits(); }
    std::size_t syscalls() const noexcept { return syscallCounter.count(); }
    std::size_t throws() const noexcept { return syscallCounter.throws(); }
    // What the kernel saw of this thread: its page faults tell a wait in one from a call's.
    SystemCallCounter::KernelCounts kernelCounts() const noexcept { return syscallCounter.kernelCounts(); }

    // None of them. In a sanitizer's build, whose shadow memory faults on the first touch of every
    // fresh region, a wait that a page fault of the same span explains is let pass (as
    // isCleanButForFaults); the normal build counts every wait.
    bool isClean() const noexcept
    {
        if (! SystemCallCounter::seesWritesInsideLibraries())
            return isCleanButForFaults();
        return isStrictlyClean();
    }

    bool isStrictlyClean() const noexcept
    {
        return allocations() == 0 && frees() == 0 && locks() == 0 && syscalls() == 0 && throws() == 0;
    }

    // None of them but waits, each of which a minor page fault of the span explains: a fresh page's
    // fault can wait on the kernel while another thread maps memory.
    bool isCleanButForFaults() const noexcept
    {
        if (isStrictlyClean())
            return true;
        const auto kernel = kernelCounts();
        return allocations() == 0 && frees() == 0 && locks() == 0 && throws() == 0 && kernel.reads == 0 && kernel.writes == 0
            && syscalls() <= kernel.waits && kernel.waits <= kernel.faults - kernel.majorFaults;
    }

    std::string describe() const
    {
        const auto kernel = kernelCounts();
        return std::to_string (allocations()) + " allocations, " + std::to_string (frees()) + " frees, "
             + std::to_string (locks()) + " locks, " + std::to_string (syscalls()) + " system calls, "
             + std::to_string (throws()) + " throws (the kernel: " + std::to_string (kernel.waits) + " waits, "
             + std::to_string (kernel.faults) + " page faults)";
    }

private:
    AllocationCounter allocationCounter;
    LockCounter lockCounter;
    SystemCallCounter syscallCounter;
};
} // namespace tolvar::test
