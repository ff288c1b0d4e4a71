/*
 * Replaces the global operator new and delete and, when the address sanitizer is off, the C malloc
 * family, so that a test can count the heap calls of its own thread. While the thread's flag is
 * set, an allocation or a free bumps a thread-local counter. Under the sanitizer its hooks do that
 * counting and the C functions are left alone. An AllocationCounter turns the flag on and reports
 * how far the counters have moved since it was constructed.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The address sanitizer brings its own malloc family and reports to hooks instead. GCC names it
// with a macro, Clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
 #define TOLVAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define TOLVAR_ADDRESS_SANITIZER 1
 #endif
#endif

#if defined(TOLVAR_ADDRESS_SANITIZER)
 #define TOLVAR_COUNT_MALLOC 0
// From the sanitizer runtime (its header does not come with Debian's compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                         void (*) (const volatile void*));
#else
 #define TOLVAR_COUNT_MALLOC 1
// glibc's own allocator, behind the counting malloc family below.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
// Held per thread, so allocations of threads running beside the test stay out of its counts and
// plain increments need no atomics.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t deallocations = 0;

#if ! TOLVAR_COUNT_MALLOC
void onAllocate (const volatile void*, std::size_t)
{
    if (counting)
        ++allocations;
}

void onFree (const volatile void* p)
{
    if (counting && p != nullptr)
        ++deallocations;
}

// Initialised for its side effect, installing the hooks; nothing reads the result.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocate, onFree);
#endif

// Goes to __libc_malloc rather than malloc, which would count the same operator new a second time.
// Under the sanitizer the hook sees this malloc, so the callers leave the counting to it.
void* rawAllocate (std::size_t size)
{
#if TOLVAR_COUNT_MALLOC
    return __libc_malloc (size);
#else
    return std::malloc (size);
#endif
}

void* allocate (std::size_t size)
{
    if (TOLVAR_COUNT_MALLOC && counting)
        ++allocations;
    // malloc may return null for zero bytes, but operator new must not, so an empty request asks
    // for one byte.
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (TOLVAR_COUNT_MALLOC && counting)
        ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc traditionally requires: 100 bytes
    // at 64 become 163 / 64 * 64 = 128, and 0 bytes become 64.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
#if TOLVAR_COUNT_MALLOC
    if (void* p = __libc_memalign (align, rounded))
        return p;
#else
    if (void* p = std::aligned_alloc (align, rounded))
        return p;
#endif
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The exception must not leave a noexcept function, so failure becomes null; the attempt has
    // been counted by then.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// Every form of delete can use free, since plain and aligned blocks alike come from the malloc
// family. The free is counted there, so not here.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if TOLVAR_COUNT_MALLOC
// C allocations count too: JUCE's heap blocks and C libraries use malloc directly.
extern "C" void* malloc (std::size_t size)
{
    if (counting)
        ++allocations;
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    if (counting)
        ++allocations;
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    // One allocation per call, even when the block shrinks; the release of the old block does not
    // show among the frees.
    if (counting)
        ++allocations;
    return __libc_realloc (p, size);
}

// Aligned allocations (FFTW's buffers, for one) count as well, or their frees would stand alone.
extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (counting)
        ++allocations;
    *result = __libc_memalign (alignment, size);
    // A null result for a size of zero still reports success.
    return *result != nullptr || size == 0 ? 0 : 12;   // ENOMEM
}

extern "C" void* memalign (std::size_t alignment, std::size_t size)
{
    if (counting)
        ++allocations;
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    if (counting)
        ++allocations;
    return __libc_memalign (alignment, size);
}

// Freeing can take the allocator's locks as well, so it is counted apart.
extern "C" void free (void* p)
{
    // Freeing null does nothing to the heap, so it is not counted.
    if (counting && p != nullptr)
        ++deallocations;
    __libc_free (p);
}
#endif

namespace tolvar::test
{
// The counters are never reset, only remembered, so instances can nest: if the outer starts at 10
// and the inner at 12, three more allocations read as 3 inside and 5 outside.
AllocationCounter::AllocationCounter() noexcept
    : startCount (allocations), startFrees (deallocations), wasCounting (counting)
{
    counting = true;
}

// Puts back the earlier flag instead of clearing it, so an outer instance goes on counting. Nested
// instances must therefore end in reverse order, on the thread that made them.
AllocationCounter::~AllocationCounter() { counting = wasCounting; }

// Reads the calling thread's counter, so call it on the thread that constructed the instance.
std::size_t AllocationCounter::count() const noexcept { return allocations - startCount; }

std::size_t AllocationCounter::frees() const noexcept { return deallocations - startFrees; }
} // namespace tolvar::test
