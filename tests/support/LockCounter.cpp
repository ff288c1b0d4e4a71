/*
 * Defines the pthread and semaphore functions listed below so that calls reach them first, counts
 * those made while counting is on, then forwards to the next definition. A LockCounter turns
 * counting on and reports how far the running totals have moved since it was built. The flag and
 * totals belong to one thread, so an instance must be built, read and destroyed on the same
 * thread.
 */
#include "support/LockCounter.h"
#include "support/ThreadUsage.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>

namespace
{
thread_local bool counting = false;
thread_local std::size_t locks = 0;
// Voluntary context switches made inside mutex locks that another thread held.
thread_local std::size_t waitsInLocks = 0;

using LockFunction = int (*) (pthread_mutex_t*);

template <typename Function = LockFunction>
Function next (const char* name) noexcept
{
    // RTLD_NEXT skips this binary's own definition; a plain lookup could find it again and recurse
    // without end.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

// The test binary's own definitions take the place of the C library's and forward to it.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const LockFunction real = next ("pthread_mutex_lock");
    static const LockFunction tryReal = next ("pthread_mutex_trylock");
    if (! counting)
        return real (mutex);
    ++locks;
    // Calls the next trylock directly, so this attempt adds no second count. A result other than
    // EBUSY, success included, is final and needs no blocking call.
    const auto tried = tryReal (mutex);
    if (tried != EBUSY)
        return tried;
    const auto before = tolvar::test::threadUsage().ru_nvcsw;
    const auto result = real (mutex);
    waitsInLocks += (std::size_t) (tolvar::test::threadUsage().ru_nvcsw - before);
    return result;
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const LockFunction real = next ("pthread_mutex_trylock");
    if (counting)
        ++locks;
    return real (mutex);
}

// Read-write locks (std::shared_mutex) and semaphores block the same way.
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    static const auto real = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    if (counting)
        ++locks;
    return real (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    static const auto real = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    if (counting)
        ++locks;
    return real (lock);
}

extern "C" int sem_wait (sem_t* semaphore)
{
    static const auto real = next<int (*) (sem_t*)> ("sem_wait");
    if (counting)
        ++locks;
    return real (semaphore);
}

namespace tolvar::test
{
LockCounter::LockCounter() noexcept
    : startCount (locks), startWaits (waitsInLocks), wasCounting (counting)
{
    counting = true;
}

LockCounter::~LockCounter()
{
    // Goes back to the earlier state rather than to false, so an outer counter keeps counting
    // after an inner one ends.
    counting = wasCounting;
}

std::size_t LockCounter::count() const noexcept
{
    return locks - startCount;
}

std::size_t LockCounter::waits() const noexcept
{
    return waitsInLocks - startWaits;
}
} // namespace tolvar::test
