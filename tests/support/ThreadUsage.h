#pragma once

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvar::test
{
// This thread's resource use (voluntary switches, page faults), read with the kernel's own call so
// that none of the counters' stand-ins for the C library's functions sees the reading.
inline rusage threadUsage() noexcept
{
    rusage usage {};
    syscall (SYS_getrusage, RUSAGE_THREAD, &usage);
    return usage;
}
} // namespace tolvar::test
