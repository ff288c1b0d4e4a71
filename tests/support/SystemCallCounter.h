#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvar::test
{
// Counts the calls into the kernel that the audio thread must not make (writes and reads of files,
// pipes and sockets, waits for them, opening and closing, sleeping and yielding) and the exceptions
// thrown, on this thread while an instance is alive:
//     SystemCallCounter calls;
//     processor.processBlock (buffer, midi);
//     EXPECT_EQ (calls.count(), 0u);
// The test binary's definitions take the place of the C library's for every library it loads too,
// so a plug-in binary's calls count as well. Calls the C library makes inside itself (the write of
// an fprintf, the wait of a contended lock) pass by those definitions, so the kernel's own counts of
// this thread's reads, writes and blocking waits are read too, before and after: ask for the
// counts on the thread that made the instance.
class SystemCallCounter
{
public:
    SystemCallCounter() noexcept;
    ~SystemCallCounter();

    SystemCallCounter (const SystemCallCounter&) = delete;
    SystemCallCounter& operator= (const SystemCallCounter&) = delete;

    std::size_t count() const noexcept;
    std::size_t throws() const noexcept;

    // What the kernel counted of this thread since the instance was made, less the counter's own
    // doings: read and write calls, waits (voluntary context switches beyond one for each major page
    // fault, which waits for the disk; a minor fault's among them when it waited) and page faults.
    struct KernelCounts
    {
        std::uint64_t reads = 0, writes = 0, waits = 0, faults = 0, majorFaults = 0;
    };
    KernelCounts kernelCounts() const noexcept;

    // False in a binary whose sanitizer writes of its own while the code runs: only the writes of
    // the functions this counter stands in for count there.
    static bool seesWritesInsideLibraries() noexcept;

private:
    std::size_t startCount = 0, startReads = 0, startWrites = 0;
    std::size_t startThrows = 0;
    bool wasCounting = false;
    int ioFile = -1;
    // The kernel's counts when the instance was made (waits: all voluntary switches), and what the
    // counters' own readings had done on this thread by then.
    KernelCounts start, startSampled;
};
} // namespace tolvar::test
