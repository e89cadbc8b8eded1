/*
 * Replaces the C allocator's functions with ones that count the call for the watching thread, then
 * pass it on to glibc. The log is found through a thread-local pointer, set by startWatching and
 * cleared by stopWatching, so other threads' calls don't reach it.
 */
#include "HeapLog.h"

#include <cerrno>
#include <cstddef>

extern "C"
{
    // glibc's own entry points: calling malloc from the interposed malloc would recurse without
    // end.
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* memory, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void __libc_free (void* memory);
}

namespace
{
    thread_local HeapLog* watching = nullptr;
}

void HeapLog::startWatching() noexcept  { watching = this; }
void HeapLog::stopWatching() noexcept   { watching = nullptr; }

// Runs inside malloc itself, so nothing here may allocate.
void HeapLog::recordAllocation() noexcept
{
    if (watching != nullptr)
        ++watching->numAllocations;
}

void HeapLog::recordRelease (const void* memory) noexcept
{
    // Freeing null releases nothing and isn't counted.
    if (watching != nullptr && memory != nullptr)
        ++watching->numReleases;
}

//==============================================================================
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        HeapLog::recordAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        HeapLog::recordAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* memory, std::size_t size) noexcept
    {
        // Counts as one allocation and no release, even when the block moves.
        HeapLog::recordAllocation();
        return __libc_realloc (memory, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        HeapLog::recordAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        HeapLog::recordAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
    {
        HeapLog::recordAllocation();
        *memory = __libc_memalign (alignment, size);
        // posix_memalign reports failure by its return value, not through errno.
        return *memory != nullptr ? 0 : ENOMEM;
    }

    void free (void* memory) noexcept
    {
        HeapLog::recordRelease (memory);
        __libc_free (memory);
    }
}
