/*
 * Interposes the pthread mutex, read-write lock and condition wait functions, and counts what a
 * thread does with each lock while a LockLog watches that thread. An interposed function records
 * the call under the lock's address and passes it to the next definition, which next() looks up
 * and keeps in a slot. Blocking calls go through takeCounting, which also measures waits, and
 * plain tries through tryCounting. The log is reached through a thread-local pointer, so it sees
 * only the thread that called startWatching.
 */
#include "LockLog.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

namespace
{
    // Null while the thread isn't watching. It doesn't own the log, so stopWatching has to run
    // before the log goes.
    thread_local LockLog* watching = nullptr;

    /*  The function that the interposed one stands in front of, looked up on
        first use. The slot is constant-initialised: no guard, no lock.
    */
    template <typename Function>
    Function next (std::atomic<void*>& slot, const char* name, const char* version = nullptr) noexcept
    {
        // Two threads may both find the slot empty; each then looks the name up and stores the
        // same address.
        auto* function = slot.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            // RTLD_NEXT searches the objects after this one, so the interposed function doesn't
            // find itself and recurse. dlvsym matches only the exact version named.
            function = version == nullptr ? dlsym (RTLD_NEXT, name) : dlvsym (RTLD_NEXT, name, version);
            slot.store (function, std::memory_order_release);
        }

        return reinterpret_cast<Function> (function);
    }

    long now() noexcept
    {
        // The monotonic clock doesn't jump when the system time is set, so differences stay true.
        // 2 s and 5 ns give 2000000005.
        timespec time {};
        clock_gettime (CLOCK_MONOTONIC, &time);
        return time.tv_sec * 1000000000L + time.tv_nsec;
    }

    /*  A blocking operation of a watching thread first tries without waiting,
        so that finding the lock taken by another thread can be counted, and
        the wait measured.
    */
    template <typename Lockable>
    int takeCounting (Lockable* lockable, LockLog::Operation operation,
                      int (*tryTaking) (Lockable*), int (*taking) (Lockable*)) noexcept
    {
        // Threads that don't watch go straight to the blocking call, without the extra try.
        if (! LockLog::isWatching())
            return taking (lockable);

        const int tried = tryTaking (lockable);
        const bool busy = tried == EBUSY;
        LockLog::record (lockable, operation, busy);

        // A result of 0 means the try has already taken the lock, and calling the blocking
        // function as well would take it twice. Errors other than EBUSY go back to the caller as
        // they are.
        if (! busy)
            return tried;

        // Only the blocking call is timed, not the try or its recording.
        const auto start = now();
        const int taken = taking (lockable);
        LockLog::recordWait (lockable, now() - start);
        return taken;
    }

    template <typename Lockable>
    int tryCounting (Lockable* lockable, LockLog::Operation operation, int (*tryTaking) (Lockable*)) noexcept
    {
        // Any result but 0 counts as a failed try, not just EBUSY.
        const int result = tryTaking (lockable);
        LockLog::record (lockable, operation, result != 0);
        return result;
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using ReadWriteFunction = int (*) (pthread_rwlock_t*);

    // Gives the next definition rather than the interposed one, so the try inside takeCounting
    // isn't recorded as a tryLock of its own.
    MutexFunction nextMutexTryLock()
    {
        static std::atomic<void*> slot { nullptr };
        return next<MutexFunction> (slot, "pthread_mutex_trylock");
    }

    ReadWriteFunction nextTryReadLock()
    {
        static std::atomic<void*> slot { nullptr };
        return next<ReadWriteFunction> (slot, "pthread_rwlock_tryrdlock");
    }

    ReadWriteFunction nextTryWriteLock()
    {
        static std::atomic<void*> slot { nullptr };
        return next<ReadWriteFunction> (slot, "pthread_rwlock_trywrlock");
    }
}

//==============================================================================
long LockLog::Lock::numTakings() const noexcept
{
    long sum = 0;

    // Unlocks and condition waits are left out. Tries count whether or not they got the lock.
    for (const auto operation : { lock, tryLock, timedLock, readLock, tryReadLock, writeLock, tryWriteLock })
        sum += (*this)[operation];

    return sum;
}

bool LockLog::Lock::isTaken() const noexcept
{
    // A condition wait counts because it takes the mutex again before it returns. A lock that was
    // only released while watched isn't taken.
    return numTakings() > 0 || (*this)[conditionWait] > 0;
}

std::set<const void*> LockLog::locksTakenBy (const std::function<void()>& call)
{
    LockLog log;
    log.startWatching();
    call();
    // Watching ends before the results are gathered: the vector and the set allocate, and locks
    // taken by the allocator would otherwise join the log.
    log.stopWatching();

    std::set<const void*> taken;

    for (const auto& lock : log.getTaken())
        taken.insert (lock.address);

    return taken;
}

void LockLog::startWatching() noexcept  { watching = this; }
void LockLog::stopWatching() noexcept   { watching = nullptr; }
bool LockLog::isWatching() noexcept     { return watching != nullptr; }

void LockLog::record (const void* address, Operation operation, bool busy) noexcept
{
    // Every interposed call passes here, so threads without a log leave at once.
    if (watching == nullptr)
        return;

    auto* entry = watching->entryFor (address);

    // No entry means the table is full; the call then goes uncounted.
    if (entry == nullptr)
        return;

    ++entry->counts[(size_t) operation];

    // A busy try adds to failedTries, a busy blocking call to waits. A pthread_mutex_lock that
    // finds the mutex held thus adds 1 to counts[lock] and 1 to waits.
    const bool tried = operation == tryLock || operation == tryReadLock || operation == tryWriteLock;
    (tried ? entry->failedTries : entry->waits) += busy ? 1 : 0;
}

void LockLog::recordWait (const void* address, long nanoseconds) noexcept
{
    if (watching == nullptr)
        return;

    // Keeps the longest wait, not the sum: waits of 300, 900 and 500 ns leave 900.
    if (auto* entry = watching->entryFor (address))
        entry->longestWait = std::max (entry->longestWait, nanoseconds);
}

// Finds the lock's entry or appends one. Entries are matched by address alone, so a new lock at
// the address of a destroyed one shares its counts.
LockLog::Lock* LockLog::entryFor (const void* address) noexcept
{
    for (size_t i = 0; i < used; ++i)
        if (locks[i].address == address)
            return &locks[i];

    if (used == capacity)
    {
        // Locks already in the table are still counted after this; only new addresses are dropped,
        // and the flag tells that some were.
        overflow = true;
        return nullptr;
    }

    locks[used].address = address;
    // Returns the new entry and then moves the end: with 3 used, it is locks[3] and used becomes
    // 4.
    return &locks[used++];
}

// Copies the entries in the order the locks were first met, without those that were only released.
std::vector<LockLog::Lock> LockLog::getTaken() const
{
    std::vector<Lock> taken;

    for (size_t i = 0; i < used; ++i)
        if (locks[i].isTaken())
            taken.push_back (locks[i]);

    return taken;
}

LockLog::Lock LockLog::get (const void* address) const
{
    for (size_t i = 0; i < used; ++i)
        if (locks[i].address == address)
            return locks[i];

    // An address that was never recorded gives an empty Lock, not an error.
    return {};
}

//==============================================================================
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        // Each interposed function needs a slot of its own, as a slot keeps the address of one
        // function.
        static std::atomic<void*> slot { nullptr };
        return takeCounting (mutex, LockLog::lock, nextMutexTryLock(), next<MutexFunction> (slot, "pthread_mutex_lock"));
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        return tryCounting (mutex, LockLog::tryLock, nextMutexTryLock());
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* time) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        // Recorded before the call and as not busy: a timed lock counts even when it times out,
        // and its wait isn't measured.
        LockLog::record (mutex, LockLog::timedLock, false);
        return next<int (*) (pthread_mutex_t*, const struct timespec*)> (slot, "pthread_mutex_timedlock") (mutex, time);
    }

    int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const struct timespec* time) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        // Shares the timedLock count with pthread_mutex_timedlock.
        LockLog::record (mutex, LockLog::timedLock, false);
        return next<int (*) (pthread_mutex_t*, clockid_t, const struct timespec*)> (slot, "pthread_mutex_clocklock") (mutex, clock, time);
    }

    int pthread_mutex_unlock (pthread_mutex_t* mutex) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        LockLog::record (mutex, LockLog::unlock, false);
        return next<MutexFunction> (slot, "pthread_mutex_unlock") (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* rwlock) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        return takeCounting (rwlock, LockLog::readLock, nextTryReadLock(), next<ReadWriteFunction> (slot, "pthread_rwlock_rdlock"));
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* rwlock) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        return takeCounting (rwlock, LockLog::writeLock, nextTryWriteLock(), next<ReadWriteFunction> (slot, "pthread_rwlock_wrlock"));
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* rwlock) noexcept
    {
        return tryCounting (rwlock, LockLog::tryReadLock, nextTryReadLock());
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* rwlock) noexcept
    {
        return tryCounting (rwlock, LockLog::tryWriteLock, nextTryWriteLock());
    }

    int pthread_rwlock_timedrdlock (pthread_rwlock_t* rwlock, const struct timespec* time) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        // Timed read locks count as plain readLock, but without the first try, so they add nothing
        // to waits.
        LockLog::record (rwlock, LockLog::readLock, false);
        return next<int (*) (pthread_rwlock_t*, const struct timespec*)> (slot, "pthread_rwlock_timedrdlock") (rwlock, time);
    }

    int pthread_rwlock_timedwrlock (pthread_rwlock_t* rwlock, const struct timespec* time) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        // Counted as writeLock in the same way, whatever the result.
        LockLog::record (rwlock, LockLog::writeLock, false);
        return next<int (*) (pthread_rwlock_t*, const struct timespec*)> (slot, "pthread_rwlock_timedwrlock") (rwlock, time);
    }

    int pthread_rwlock_unlock (pthread_rwlock_t* rwlock) noexcept
    {
        static std::atomic<void*> slot { nullptr };
        // One count for both kinds, as the same call releases readers and writers.
        LockLog::record (rwlock, LockLog::readWriteUnlock, false);
        return next<ReadWriteFunction> (slot, "pthread_rwlock_unlock") (rwlock);
    }

    // The condition functions have an older version too; the current one is the one called.
    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        static std::atomic<void*> slot { nullptr };
        // Filed under the mutex, not the condition: the mutex is what the wait releases and takes
        // again.
        LockLog::record (mutex, LockLog::conditionWait, false);
        return next<int (*) (pthread_cond_t*, pthread_mutex_t*)> (slot, "pthread_cond_wait", "GLIBC_2.3.2") (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* time)
    {
        static std::atomic<void*> slot { nullptr };
        LockLog::record (mutex, LockLog::conditionWait, false);
        return next<int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> (slot, "pthread_cond_timedwait", "GLIBC_2.3.2")
                   (condition, mutex, time);
    }

    int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock, const struct timespec* time)
    {
        static std::atomic<void*> slot { nullptr };
        // Shares the conditionWait count with the other two waits, one for each call, even when it
        // times out.
        LockLog::record (mutex, LockLog::conditionWait, false);
        return next<int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*)> (slot, "pthread_cond_clockwait", "GLIBC_2.34")
                   (condition, mutex, clock, time);
    }
}
