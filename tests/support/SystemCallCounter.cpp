#include "support/SystemCallCounter.h"
#include "support/ThreadUsage.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>

namespace
{
thread_local bool counting = false;
// Every counted call, and among them those the kernel counts as reads and as writes.
thread_local std::size_t calls = 0, readCalls = 0, writeCalls = 0;
thread_local std::size_t thrown = 0;

template <typename Function>
Function next (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

enum class Kind
{
    read,
    write,
    other
};

void counted (Kind kind = Kind::other) noexcept
{
    if (! counting)
        return;
    ++calls;
    if (kind == Kind::read)
        ++readCalls;
    else if (kind == Kind::write)
        ++writeCalls;
}
} // namespace

// Each forwards to the C library's own, found once.
#define TOLVAR_COUNTED_AS(kind, result, name, parameters, arguments)               \
    extern "C" result name parameters                                              \
    {                                                                              \
        static const auto real = next<result (*) parameters> (#name);              \
        counted (kind);                                                            \
        return real arguments;                                                     \
    }
#define TOLVAR_COUNTED(result, name, parameters, arguments) TOLVAR_COUNTED_AS (Kind::other, result, name, parameters, arguments)

TOLVAR_COUNTED_AS (Kind::write, ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))
TOLVAR_COUNTED_AS (Kind::write, ssize_t, writev, (int fd, const struct iovec* parts, int count), (fd, parts, count))
TOLVAR_COUNTED_AS (Kind::write, ssize_t, pwrite64, (int fd, const void* data, size_t size, off64_t at), (fd, data, size, at))
TOLVAR_COUNTED_AS (Kind::read, ssize_t, read, (int fd, void* data, size_t size), (fd, data, size))
TOLVAR_COUNTED_AS (Kind::read, ssize_t, readv, (int fd, const struct iovec* parts, int count), (fd, parts, count))
TOLVAR_COUNTED_AS (Kind::read, ssize_t, pread64, (int fd, void* data, size_t size, off64_t at), (fd, data, size, at))
TOLVAR_COUNTED (ssize_t, send, (int fd, const void* data, size_t size, int flags), (fd, data, size, flags))
TOLVAR_COUNTED (ssize_t, sendto, (int fd, const void* data, size_t size, int flags, const struct sockaddr* to, socklen_t length),
                (fd, data, size, flags, to, length))
TOLVAR_COUNTED (ssize_t, sendmsg, (int fd, const struct msghdr* message, int flags), (fd, message, flags))
TOLVAR_COUNTED (ssize_t, recv, (int fd, void* data, size_t size, int flags), (fd, data, size, flags))
TOLVAR_COUNTED (int, poll, (struct pollfd* fds, nfds_t count, int timeout), (fds, count, timeout))
TOLVAR_COUNTED (int, select, (int count, fd_set* reads, fd_set* writes, fd_set* errors, struct timeval* timeout),
                (count, reads, writes, errors, timeout))
TOLVAR_COUNTED (int, close, (int fd), (fd))
TOLVAR_COUNTED (FILE*, fopen, (const char* path, const char* mode), (path, mode))
TOLVAR_COUNTED (int, fflush, (FILE * stream), (stream))
TOLVAR_COUNTED (int, nanosleep, (const struct timespec* duration, struct timespec* left), (duration, left))
TOLVAR_COUNTED (int, clock_nanosleep, (clockid_t clock, int flags, const struct timespec* duration, struct timespec* left),
                (clock, flags, duration, left))
TOLVAR_COUNTED (int, usleep, (useconds_t duration), (duration))
TOLVAR_COUNTED (int, sched_yield, (), ())
#undef TOLVAR_COUNTED
#undef TOLVAR_COUNTED_AS

namespace
{
// open and openat take a mode only when they create a file.
mode_t modeOf (int flags, va_list rest)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg (rest, mode_t) : mode_t {};
}
} // namespace

extern "C" int open (const char* path, int flags, ...)
{
    static const auto real = next<int (*) (const char*, int, ...)> ("open");
    counted();
    va_list rest;
    va_start (rest, flags);
    const auto mode = modeOf (flags, rest);
    va_end (rest);
    return real (path, flags, mode);
}

extern "C" int openat (int folder, const char* path, int flags, ...)
{
    static const auto real = next<int (*) (int, const char*, int, ...)> ("openat");
    counted();
    va_list rest;
    va_start (rest, flags);
    const auto mode = modeOf (flags, rest);
    va_end (rest);
    return real (folder, path, flags, mode);
}

#if defined(__SANITIZE_ADDRESS__)
 #define TOLVAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define TOLVAR_ADDRESS_SANITIZER 1
 #endif
#endif
#if defined(TOLVAR_ADDRESS_SANITIZER)
extern "C" void __asan_handle_no_return();
#endif

// Every C++ throw passes here, caught or not; declared as the C++ runtime's header declares it.
namespace __cxxabiv1
{
extern "C" void __cxa_throw (void* exception, std::type_info* type, void (_GLIBCXX_CDTOR_CALLABI* destroy) (void*))
{
    using Throw = void (*) (void*, std::type_info*, void (_GLIBCXX_CDTOR_CALLABI*) (void*));
    static const auto real = next<Throw> ("__cxa_throw");
    if (counting)
        ++thrown;
#if defined(TOLVAR_ADDRESS_SANITIZER)
    // What the address sanitizer's own hook, which this one replaces, does: the frames the throw
    // leaves behind are no longer in use.
    __asan_handle_no_return();
#endif
    real (exception, type, destroy);
    __builtin_unreachable();
}
} // namespace __cxxabiv1

namespace
{
// This thread's voluntary context switches, which every blocking wait is, and its page faults. A
// major fault waits for its page to be read in (the kernel counts a fault that let go of the memory
// map to wait for a page as major too), so one switch is put down to each. A minor fault finds its
// page in memory and waits only while another thread of the process changes the memory map or
// the page is moved: no switch is put down to those, or each fresh page touched beside a wait would
// hide it. A minor fault that waited is a wait of the audio thread's too.
struct Switches
{
    std::uint64_t voluntary = 0, faults = 0, majorFaults = 0;
};

Switches switches() noexcept
{
    const auto usage = tolvar::test::threadUsage();
    return { (std::uint64_t) usage.ru_nvcsw, (std::uint64_t) (usage.ru_minflt + usage.ru_majflt), (std::uint64_t) usage.ru_majflt };
}

// What the samples below did themselves on this thread: their reads, and the switches and faults
// while they read.
thread_local std::uint64_t sampledReads = 0, sampledSwitches = 0, sampledFaults = 0, sampledMajorFaults = 0;

std::uint64_t field (const char* text, const char* name) noexcept
{
    const char* at = std::strstr (text, name);
    return at != nullptr ? std::strtoull (at + std::strlen (name), nullptr, 10) : 0;
}

// One reading of this thread's counters in the kernel: its read and write calls (those that pass
// through the kernel's read and write paths: files, pipes, terminals), switches and faults. Made
// with the kernel's own calls, so that none of the definitions above counts it, nor looks anything
// up in the middle of a counted block. A read's count rises when it returns, so the reading's own
// read shows only in the next one.
struct Sample
{
    std::uint64_t reads = 0, writes = 0;
    Switches beforeRead, afterRead;
    std::uint64_t earlierReads = 0, earlierSwitches = 0, earlierFaults = 0, earlierMajorFaults = 0;
};

Sample sample (int ioFile) noexcept
{
    Sample taken;
    taken.earlierReads = sampledReads;
    taken.earlierSwitches = sampledSwitches;
    taken.earlierFaults = sampledFaults;
    taken.earlierMajorFaults = sampledMajorFaults;
    taken.beforeRead = switches();
    char text[512] {};
    const auto length = syscall (SYS_pread64, ioFile, text, sizeof (text) - 1, (off_t) 0);
    taken.afterRead = switches();
    ++sampledReads;
    sampledSwitches += taken.afterRead.voluntary - taken.beforeRead.voluntary;
    sampledFaults += taken.afterRead.faults - taken.beforeRead.faults;
    sampledMajorFaults += taken.afterRead.majorFaults - taken.beforeRead.majorFaults;
    if (length > 0)
    {
        taken.reads = field (text, "syscr:");
        taken.writes = field (text, "syscw:");
    }
    return taken;
}

std::uint64_t minus (std::uint64_t a, std::uint64_t b) noexcept { return a > b ? a - b : 0; }

// The undefined behaviour sanitizer's type check probes an object's memory by writing it to a pipe
// of its own, on every miss of its type cache: in a binary that carries the check, the kernel's
// writes are not all the code's.
extern "C" __attribute__ ((weak)) void __ubsan_handle_dynamic_type_cache_miss (void*, void*, void*);
} // namespace

namespace tolvar::test
{
SystemCallCounter::SystemCallCounter() noexcept
    : startCount (calls), startReads (readCalls), startWrites (writeCalls), startThrows (thrown), wasCounting (counting)
{
    ioFile = (int) syscall (SYS_openat, AT_FDCWD, "/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
    if (ioFile >= 0)
    {
        const auto taken = sample (ioFile);
        start = { taken.reads, taken.writes, taken.afterRead.voluntary, taken.afterRead.faults, taken.afterRead.majorFaults };
        startSampled = { taken.earlierReads, 0, sampledSwitches, sampledFaults, sampledMajorFaults };
    }
    counting = true;
}

SystemCallCounter::~SystemCallCounter()
{
    counting = wasCounting;
    if (ioFile >= 0)
        syscall (SYS_close, ioFile);
}

SystemCallCounter::KernelCounts SystemCallCounter::kernelCounts() const noexcept
{
    if (ioFile < 0)
        return {};
    const auto taken = sample (ioFile);
    const auto& now = taken.beforeRead;
    const auto faults = minus (now.faults - start.faults, taken.earlierFaults - startSampled.faults);
    const auto majorFaults = minus (now.majorFaults - start.majorFaults, taken.earlierMajorFaults - startSampled.majorFaults);
    const auto voluntary = minus (now.voluntary - start.waits, taken.earlierSwitches - startSampled.waits);
    return { minus (taken.reads - start.reads, taken.earlierReads - startSampled.reads), taken.writes - start.writes,
             minus (voluntary, majorFaults), faults, majorFaults };
}

bool SystemCallCounter::seesWritesInsideLibraries() noexcept { return __ubsan_handle_dynamic_type_cache_miss == nullptr; }

// A call the definitions above saw is one the kernel counts once at most: as a read, a write or
// the wait it blocked in. Only what the kernel counted beyond them adds.
std::size_t SystemCallCounter::count() const noexcept
{
    const auto kernel = kernelCounts();
    const auto seen = calls - startCount;
    const auto reads = minus (kernel.reads, readCalls - startReads);
    const auto writes = seesWritesInsideLibraries() ? minus (kernel.writes, writeCalls - startWrites) : 0;
    const auto waits = minus (kernel.waits, seen);
    return seen + (std::size_t) (reads + writes + waits);
}

std::size_t SystemCallCounter::throws() const noexcept { return thrown - startThrows; }
} // namespace tolvar::test
