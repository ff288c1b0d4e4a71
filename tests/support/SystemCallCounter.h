#pragma once

#include <cstddef>

namespace tolvar::test
{
// Counts the calls into the kernel that the audio thread must not make (writes and reads of files,
// pipes and sockets, waits for them, opening and closing, sleeping and yielding) and the exceptions
// thrown, on this thread while an instance is alive:
//     SystemCallCounter calls;
//     processor.processBlock (buffer, midi);
//     EXPECT_EQ (calls.count(), 0u);
// The test binary's definitions take the place of the C library's for every library it loads too,
// so a plug-in binary's calls count as well.
class SystemCallCounter
{
public:
    SystemCallCounter() noexcept;
    ~SystemCallCounter();

    SystemCallCounter (const SystemCallCounter&) = delete;
    SystemCallCounter& operator= (const SystemCallCounter&) = delete;

    std::size_t count() const noexcept;
    std::size_t throws() const noexcept;

private:
    std::size_t startCount = 0;
    std::size_t startThrows = 0;
    bool wasCounting = false;
};
} // namespace tolvar::test
