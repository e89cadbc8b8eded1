#pragma once

#include "TarvelinEngineAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/Instance.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace pd { class GuiSnapshot; }

namespace tarvelin
{

/*  Who talks to the engine, and when. While the host processes in real time
    only the audio thread does, and it never waits: other threads queue for
    the next block. A thread other than the audio one holds the lock below to
    work on the engine, and takes the engine's turn (TarvelinEngineAccess) for
    as long as it talks to the patch; every change of suspension happens under
    the lock too.
*/
class EngineWork
{
public:
    EngineWork (juce::AudioProcessor& processor, pd::Instance& instance) noexcept;

    juce::CriticalSection& getLock() noexcept         { return lock; }
    TarvelinEngineAccess& getAccess() noexcept        { return access; }

    /** Between prepareToPlay and releaseResources. */
    void setPrepared (bool isPrepared) noexcept       { prepared = isPrepared; }
    bool isPrepared() const noexcept                  { return prepared; }

    /** While true, other threads leave the engine to the blocks; callers hold the lock. */
    bool blocksRunInRealTime() const noexcept;

    /** How long a thread waits for a block to do its work: a few block periods, at least the shortest. */
    std::chrono::microseconds getBlockWaitLimit (std::chrono::milliseconds shortest) const;

    /** Hands the patch what other threads queued, and what it answers. The caller has the turn. */
    void deliverQueuedMessages();

    /** The pump: delivers at once when no block can run and no other thread
        works on the engine. Never waits: what it leaves goes with the next
        block or the next pump.
    */
    void deliverWhenNoBlockRuns();

    /** Work on the engine off the blocks leaves new values for the editor. */
    void noteWorkOffBlocks() noexcept                 { workedOffBlocks = true; }

    /** Message thread: publishes the patch's GUI values changed off the blocks, if no block can run. */
    void publishWorkOffBlocks (pd::GuiSnapshot& snapshot);

    /** The lock and a turn that waits, for the life of the scope. */
    class ScopedWork;

    /*  Restoring talks to the patch directly: one thread at a time, and no
        block runs meanwhile. The lock comes first, so that only the thread
        that suspended processing resumes it. Already suspended, the host's
        audio thread may hold its lock but leaves the engine alone, so there
        is no waiting.
    */
    class ScopedSuspension;

private:
    template <typename Work>
    void doWhenNoBlockRuns (Work&& work);

    juce::AudioProcessor& processor;
    pd::Instance& instance;
    juce::CriticalSection lock;
    TarvelinEngineAccess access;
    std::atomic<bool> prepared { false };
    std::atomic<bool> workedOffBlocks { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineWork)
};

class EngineWork::ScopedWork
{
public:
    explicit ScopedWork (EngineWork& work)  : lock (work.lock), turn (work.access) {}

private:
    const juce::ScopedLock lock;
    const TarvelinEngineAccess::Turn turn;

    JUCE_DECLARE_NON_COPYABLE (ScopedWork)
};

class EngineWork::ScopedSuspension
{
public:
    explicit ScopedSuspension (EngineWork& work);
    ~ScopedSuspension();

private:
    const juce::ScopedLock lock;
    juce::AudioProcessor& processor;
    const bool suspendsHere;
    std::optional<TarvelinEngineAccess::Turn> turn;

    JUCE_DECLARE_NON_COPYABLE (ScopedSuspension)
};

} // namespace tarvelin
