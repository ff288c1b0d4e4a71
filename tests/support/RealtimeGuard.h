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
    std::size_t syscalls() const noexcept { return syscallCounter.count(); }
    std::size_t throws() const noexcept { return syscallCounter.throws(); }
    // What the kernel saw of this thread: its page faults tell a wait in one from a call's.
    SystemCallCounter::KernelCounts kernelCounts() const noexcept { return syscallCounter.kernelCounts(); }

    bool isClean() const noexcept { return allocations() == 0 && frees() == 0 && locks() == 0 && syscalls() == 0 && throws() == 0; }

    std::string describe() const
    {
        return std::to_string (allocations()) + " allocations, " + std::to_string (frees()) + " frees, "
             + std::to_string (locks()) + " locks, " + std::to_string (syscalls()) + " system calls, "
             + std::to_string (throws()) + " throws";
    }

private:
    AllocationCounter allocationCounter;
    LockCounter lockCounter;
    SystemCallCounter syscallCounter;
};
} // namespace tolvar::test
