#include "support/SystemCallCounter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

namespace
{
thread_local bool counting = false;
thread_local std::size_t calls = 0;
thread_local std::size_t thrown = 0;

template <typename Function>
Function next (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

void counted() noexcept
{
    if (counting)
        ++calls;
}
} // namespace

// Each forwards to the C library's own, found once.
#define TOLVAR_COUNTED(result, name, parameters, arguments)                        \
    extern "C" result name parameters                                              \
    {                                                                              \
        static const auto real = next<result (*) parameters> (#name);              \
        counted();                                                                 \
        return real arguments;                                                     \
    }

TOLVAR_COUNTED (ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))
TOLVAR_COUNTED (ssize_t, writev, (int fd, const struct iovec* parts, int count), (fd, parts, count))
TOLVAR_COUNTED (ssize_t, pwrite64, (int fd, const void* data, size_t size, off64_t at), (fd, data, size, at))
TOLVAR_COUNTED (ssize_t, read, (int fd, void* data, size_t size), (fd, data, size))
TOLVAR_COUNTED (ssize_t, readv, (int fd, const struct iovec* parts, int count), (fd, parts, count))
TOLVAR_COUNTED (ssize_t, pread64, (int fd, void* data, size_t size, off64_t at), (fd, data, size, at))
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

namespace tolvar::test
{
SystemCallCounter::SystemCallCounter() noexcept
    : startCount (calls), startThrows (thrown), wasCounting (counting)
{
    counting = true;
}

SystemCallCounter::~SystemCallCounter() { counting = wasCounting; }

std::size_t SystemCallCounter::count() const noexcept { return calls - startCount; }

std::size_t SystemCallCounter::throws() const noexcept { return thrown - startThrows; }
} // namespace tolvar::test
