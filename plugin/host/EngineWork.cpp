/*
 * Decides when a thread other than the audio one may work on the engine. Work that must not wait
 * tries the lock, then checks that blocks are not running in real time, then asks for a turn, and
 * gives up at the first refusal. A restore instead waits for the lock and suspends processing
 * before it takes its turn.
 */
#include "EngineWork.h"

#include <pd/GuiSnapshot.h>

#include <algorithm>

namespace tarvelin
{

namespace
{
    constexpr int blocksWaitedFor = 4;
}

EngineWork::EngineWork (juce::AudioProcessor& processorToUse, pd::Instance& instanceToUse) noexcept
    : processor (processorToUse), instance (instanceToUse)
{
}

bool EngineWork::blocksRunInRealTime() const noexcept
{
    return prepared && ! processor.isSuspended() && ! processor.isNonRealtime();
}

std::chrono::microseconds EngineWork::getBlockWaitLimit (std::chrono::milliseconds shortest) const
{
    // The lower bound of 1 avoids a division by a sample rate of 0. At 48000 Hz, 512 samples last
    // about 10.7 ms, so four blocks give about 42.7 ms.
    const auto blockPeriod = std::chrono::duration<double> (processor.getBlockSize() / std::max (1.0, processor.getSampleRate()));
    return std::max<std::chrono::microseconds> (shortest,
                                                std::chrono::duration_cast<std::chrono::microseconds> (blockPeriod * blocksWaitedFor));
}

void EngineWork::deliverQueuedMessages()
{
    instance.sendQueuedMessages();
    instance.dequeueMessages();
    workedOffBlocks = true;
}

void EngineWork::deliverWhenNoBlockRuns()
{
    doWhenNoBlockRuns ([this] { deliverQueuedMessages(); });
}

void EngineWork::publishWorkOffBlocks (pd::GuiSnapshot& snapshot)
{
    if (! workedOffBlocks)
        return;

    doWhenNoBlockRuns ([&]
    {
        snapshot.publish (instance);
        // Cleared only once published: a refused attempt leaves the flag set for the next call.
        workedOffBlocks = false;
    });
}

template <typename Work>
void EngineWork::doWhenNoBlockRuns (Work&& work)
{
    const juce::ScopedTryLock tryLock (lock);

    if (! tryLock.isLocked() || blocksRunInRealTime())
        return;

    if (const TarvelinEngineAccess::Turn turn (access, false); turn)
        work();
}

//==============================================================================
EngineWork::ScopedSuspension::ScopedSuspension (EngineWork& work)
    : lock (work.lock), processor (work.processor), suspendsHere (! processor.isSuspended())
{
    if (suspendsHere)
        processor.suspendProcessing (true);

    turn.emplace (work.access);
}

EngineWork::ScopedSuspension::~ScopedSuspension()
{
    // The turn ends before processing resumes, so that the first block does not find it taken;
    // left to the member's destructor, it would end afterwards.
    turn.reset();

    if (suspendsHere)
        processor.suspendProcessing (false);
}

} // namespace tarvelin
