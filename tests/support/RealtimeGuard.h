#pragma once

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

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

    bool isClean() const noexcept { return allocations() == 0 && frees() == 0 && locks() == 0; }

    std::string describe() const
    {
        return std::to_string (allocations()) + " allocations, " + std::to_string (frees()) + " frees, "
             + std::to_string (locks()) + " locks";
    }

private:
    AllocationCounter allocationCounter;
    LockCounter lockCounter;
};
} // namespace tolvar::test
