#pragma once

#include "BlockAdapter.h"

#include <z_libpd.h>

#include <cstdint>
#include <vector>

namespace pd
{

/*  Times MIDI against the engine's ticks, on the stream that the block
    adapter feeds the engine.

    A host event at sample n of that stream reaches the patch from an engine
    clock set to the logical time of sample n, before the tick that holds it
    is computed: time-aware objects see the event's own time, tick-bound ones
    act in that tick. Events whose tick has not run yet wait in a store of
    fixed capacity; a full store hands its oldest event to the patch early.

    The other way, the patch's MIDI carries the logical time at which it was
    sent, and hostSampleOf gives the sample of the last host block that
    carries the audio of that time, through the adapter's delay.

    prepare() allocates; nothing else does. Every call but the constructor and
    the destructor needs the engine instance current on the calling thread.
*/
class MidiScheduler
{
public:
    static constexpr int storeCapacity = 4096;

    explicit MidiScheduler (const BlockAdapter& adapter);
    ~MidiScheduler();

    /** Starts a new stream at the engine's current time; what still waits goes to the patch first. */
    void prepare();

    /** Takes a host event at its sample of the coming block; events come in
        time order. Returns false when the store was full and its oldest event
        went to the patch early.
    */
    bool add (int sampleInBlock, const uint8_t* data, int numBytes);

    /** Goes on with the stream of another engine's scheduler at a block
        start, samplesIntoTick into the tick being gathered: the host events
        still waiting there move here, at the same samples. No allocation.
    */
    void continueStreamOf (MidiScheduler& previous, int samplesIntoTick) noexcept;

    /** Hands every waiting event to the patch now, in order. */
    void dispatchWaiting();

    /** One engine tick (the adapter's tick function) with the clock set for its events. */
    void runTick (const float* input, float* output) noexcept
    {
        if (frontIsDueBefore (tickStart + BlockAdapter::tickSize))
            armForTick();

        libpd_process_raw (input, output);
        tickStart += BlockAdapter::tickSize;
    }

    /** Where the next tick starts, counted from the first sample of the block being processed. */
    int nextTickInBlock() const noexcept  { return (int) (tickStart - streamPosition); }

    /** Moves the stream on by a block that the adapter has just processed. */
    void endBlock (int numSamples) noexcept
    {
        lastBlockStart = streamPosition;
        streamPosition += numSamples > 0 ? numSamples : 0;
    }

    /** The sample of the last processed block at which MIDI the patch sent at
        the logical time leaves; the block's size or more means a later block.
    */
    int64_t hostSampleOf (double logicalTime) const noexcept;

private:
    // One call into the engine's MIDI input, as libpd numbers it.
    struct Event
    {
        enum Kind : int32_t
        {
            noteOn, controlChange, programChange, pitchBend, aftertouch,
            polyAftertouch, midiByte, sysEx, sysRealTime
        };

        int64_t sample;   // on the adapter's input stream
        Kind kind;
        int32_t a, b, c;
    };

    bool push (const Event& event);
    const Event& front() const noexcept  { return store[(size_t) first]; }
    void pop() noexcept;
    bool frontIsDueBefore (int64_t sample) const noexcept  { return count > 0 && front().sample < sample; }
    void armForTick() noexcept;
    void armForFront() noexcept;
    void dispatchDue() noexcept;
    static void clockFired (void* scheduler);
    static void dispatch (const Event& event) noexcept;

    const BlockAdapter& adapter;
    t_clock* clock = nullptr;
    std::vector<Event> store;
    int first = 0, count = 0;

    int64_t streamPosition = 0;   // input samples the adapter has taken since prepare
    int64_t lastBlockStart = 0;
    int64_t tickStart = 0;        // the stream sample at which the next tick starts
    double tickEndTime = 0.0;     // the logical time at the end of the tick that runs events
    double timePerSample = 1.0, timePerTick = 64.0;

    MidiScheduler (const MidiScheduler&) = delete;
    MidiScheduler& operator= (const MidiScheduler&) = delete;
};

} // namespace pd
