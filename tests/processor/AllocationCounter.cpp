/*
 * Heap functions report to noteAllocation and noteFree, which add to running per-thread totals
 * while that thread's counting flag is up. A ScopedAllocationCount raises the flag, remembers the
 * totals it started from and reports the differences. A new expression travels through allocate
 * down to malloc and so passes two reporting points, of which one must stay silent; a delete
 * reports only once, in free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every heap allocation of the program passes through one counting point. operator new and
// its forms are replaced here; malloc and its relatives, which JUCE's buffers use, are caught
// as well: without AddressSanitizer by standing in for glibc's functions, with it through the
// sanitizer's allocation hook, since ASan owns malloc then.

namespace
{
// These four are constant-initialised, so malloc can read them before any constructor has run.
// Being per thread, they keep the work of other threads out of a test's numbers.
thread_local bool counting = false;
thread_local std::size_t count = 0;
thread_local std::size_t freeCount = 0;
thread_local bool insideOperatorNew = false; // operator new's own malloc is not a second allocation

void noteAllocation() noexcept
{
    if (counting && ! insideOperatorNew)
        ++count;
}

void noteFree (const volatile void* memory) noexcept
{
    // Freeing null releases nothing, so it is not counted.
    if (counting && memory != nullptr)
        ++freeCount;
}

void* allocate (std::size_t size, std::size_t alignment) noexcept
{
    // Counted before insideOperatorNew goes up: the malloc or aligned_alloc below reports as well
    // and is then ignored, so one new adds 1 and not 2.
    noteAllocation();
    insideOperatorNew = true;
    void* memory = nullptr;
    // Plain new passes alignment 0 and takes malloc. Size 0 asks for 1 byte, since malloc may
    // answer 0 with null, which would look like exhausted memory. aligned_alloc gets a multiple of
    // the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    if (alignment <= alignof (std::max_align_t))
        memory = std::malloc (size == 0 ? 1 : size);
    else
        memory = std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
    insideOperatorNew = false;
    return memory;
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (auto* memory = allocate (size, alignment))
        return memory;
    throw std::bad_alloc();
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' allocator interface, whose header GCC does not install.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void asanMallocHook (const volatile void*, std::size_t) { noteAllocation(); }
void asanFreeHook (const volatile void* memory) { noteFree (memory); }
// The initialiser runs for its side effect, at program start; the hooks then report what the
// sanitizer's own malloc and free do.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (asanMallocHook, asanFreeHook);
} // namespace
#else
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept
    {
        // The __libc_ entry point does the work, because a call to malloc from here would come
        // back to this function without end.
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        // The parameter hides the thread's total of the same name; noteAllocation still reaches
        // the total.
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* memory, std::size_t size) noexcept
    {
        // A realloc counts as one allocation and no free, whether or not the block moves.
        noteAllocation();
        return __libc_realloc (memory, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        *memory = __libc_memalign (alignment, size);
        // posix_memalign reports failure by its return value, not by a null result alone.
        return *memory != nullptr ? 0 : 12; // ENOMEM
    }

    // operator delete frees through here too.
    void free (void* memory) noexcept
    {
        noteFree (memory);
        __libc_free (memory);
    }
}
#endif

void* operator new (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, 0); }
// The nothrow forms hand a failed allocation back as null instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, static_cast<std::size_t> (a)); }

// Sizes and alignments are ignored in all these forms, since free releases blocks from malloc and
// aligned_alloc alike.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }

// The totals are never reset, so the starting values are kept: 40 before and 43 now means 3
// allocations.
ScopedAllocationCount::ScopedAllocationCount() : countBefore (count), freesBefore (freeCount)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // The flag is a plain bool, not a depth: the end of one scope stops counting for the whole
    // thread.
    counting = false;
}

std::size_t ScopedAllocationCount::allocations() const
{
    return count - countBefore;
}

std::size_t ScopedAllocationCount::frees() const
{
    return freeCount - freesBefore;
}
