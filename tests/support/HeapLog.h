#pragma once

/*  Every call of the C allocator that one thread makes while it watches
    itself. The program that links HeapLog.cpp interposes malloc, calloc,
    realloc, the aligned allocators and free; C++ allocations end there too,
    and so do the engine's own.
*/
class HeapLog
{
public:
    void startWatching() noexcept;
    void stopWatching() noexcept;

    long getNumAllocations() const noexcept  { return numAllocations; }
    long getNumReleases() const noexcept     { return numReleases; }

    /** Called by the interposed functions. */
    static void recordAllocation() noexcept;
    static void recordRelease (const void* memory) noexcept;

private:
    long numAllocations = 0;
    long numReleases = 0;
};
