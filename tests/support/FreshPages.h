#pragma once

#include <cstddef>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace tolvar::test
{
// Pages this thread has never touched: its first write to each is a page fault.
class FreshPages
{
public:
    explicit FreshPages (int count) : pages (count), pageSize ((std::size_t) ::sysconf (_SC_PAGESIZE))
    {
        memory = ::mmap (nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }

    ~FreshPages()
    {
        if (memory != MAP_FAILED)
            ::munmap (memory, bytes());
    }

    FreshPages (const FreshPages&) = delete;
    FreshPages& operator= (const FreshPages&) = delete;

    bool isMapped() const noexcept { return memory != MAP_FAILED; }

    void touch() noexcept
    {
        auto* bytes = static_cast<volatile char*> (memory);
        for (int p = 0; p < pages; ++p)
            bytes[(std::size_t) p * pageSize] = 1;
    }

private:
    std::size_t bytes() const noexcept { return (std::size_t) (pages > 0 ? pages : 1) * pageSize; }

    int pages;
    std::size_t pageSize;
    void* memory = MAP_FAILED;
};

// A millisecond's sleep asked of the kernel directly, past every function a test binary stands in for.
inline void sleepInTheKernel() noexcept
{
    const timespec millisecond { 0, 1000000 };
    ::syscall (SYS_nanosleep, &millisecond, nullptr);
}
} // namespace tolvar::test
