#include "support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local std::size_t locks = 0;

using LockFunction = int (*) (pthread_mutex_t*);

LockFunction next (const char* name) noexcept
{
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
}
} // namespace

// The test binary's own definitions take the place of the C library's and forward to it.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const LockFunction real = next ("pthread_mutex_lock");
    if (counting)
        ++locks;
    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const LockFunction real = next ("pthread_mutex_trylock");
    if (counting)
        ++locks;
    return real (mutex);
}

namespace tolvar::test
{
LockCounter::LockCounter() noexcept
    : startCount (locks), wasCounting (counting)
{
    counting = true;
}

LockCounter::~LockCounter()
{
    counting = wasCounting;
}

std::size_t LockCounter::count() const noexcept
{
    return locks - startCount;
}
} // namespace tolvar::test
