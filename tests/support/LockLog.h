#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <set>
#include <vector>

/*  What one thread does with locks while it watches itself. The program that
    links LockLog.cpp interposes the process's mutex, read-write lock and
    condition functions; the operations of a thread that is watching are
    counted per lock, and a blocking lock that finds its lock taken counts as
    a wait.

    Only the watching thread writes its log, and nothing is allocated while it
    watches; the log is read once the thread has stopped.
*/
class LockLog
{
public:
    enum Operation
    {
        lock, tryLock, timedLock, unlock,
        readLock, tryReadLock, writeLock, tryWriteLock, readWriteUnlock,
        conditionWait,
        numOperations
    };

    struct Lock
    {
        const void* address = nullptr;
        std::array<long, numOperations> counts {};
        long waits = 0;         // blocking locks that found it taken
        long longestWait = 0;   // of those, in nanoseconds: a figure for benchmarks, never for tests
        long failedTries = 0;

        long operator[] (Operation operation) const noexcept  { return counts[(size_t) operation]; }

        /** Locked or tried, in any mode. */
        long numTakings() const noexcept;

        /** Locked, tried or waited on: anything but a release. */
        bool isTaken() const noexcept;
    };

    static constexpr size_t capacity = 256;

    /** The locks that a call takes on the calling thread, by address. */
    static std::set<const void*> locksTakenBy (const std::function<void()>& call);

    void startWatching() noexcept;
    void stopWatching() noexcept;

    /** Every lock the thread took, tried or waited on. */
    std::vector<Lock> getTaken() const;

    /** The entry of a lock; an empty one if the thread never touched it. */
    Lock get (const void* address) const;

    /** More locks were touched than the log has room for. */
    bool overflowed() const noexcept  { return overflow; }

    /** Called by the interposed functions on the watching thread. */
    static void record (const void* address, Operation operation, bool busy) noexcept;
    static void recordWait (const void* address, long nanoseconds) noexcept;
    static bool isWatching() noexcept;

private:
    Lock* entryFor (const void* address) noexcept;

    std::array<Lock, capacity> locks;
    size_t used = 0;
    bool overflow = false;
};
