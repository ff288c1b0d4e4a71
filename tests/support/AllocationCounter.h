#pragma once

#include <cstddef>

namespace tolvar::test
{
// Counts the global operator new and malloc, calloc and realloc calls (and, apart, the frees) made on
// this thread while an instance is alive, so a test can show that audio-thread code does not allocate:
//     AllocationCounter allocations;
//     engine.process (buffer);
//     EXPECT_EQ (allocations.count(), 0u);
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t count() const noexcept;
    std::size_t frees() const noexcept;

private:
    std::size_t startCount = 0;
    std::size_t startFrees = 0;
    bool wasCounting = false;
};
} // namespace tolvar::test
