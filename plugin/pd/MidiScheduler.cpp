#include "MidiScheduler.h"

extern "C"
{
#include <s_stuff.h>
}

#include <algorithm>
#include <cmath>

namespace pd
{

namespace
{
    // The engine's logical time runs in these units.
    constexpr double timeUnitsPerSecond = 32.0 * 441.0 * 1000.0;

    // Where in its sample an event is placed, in samples.
    constexpr double intoTheSample = 1.0e-3;

    bool isRealTimeEvent (const uint8_t* data, int numBytes) noexcept
    {
        switch (data[0])
        {
            case 0xf8: case 0xfa: case 0xfb: case 0xfc: case 0xfe:  return true;
            case 0xff:                                              return numBytes == 1;
            default:                                                return false;
        }
    }

    bool is7Bit (int value) noexcept  { return value >= 0 && value <= 0x7f; }
}

MidiScheduler::MidiScheduler (const BlockAdapter& adapterToFollow)
    : adapter (adapterToFollow),
      clock (clock_new (this, reinterpret_cast<t_method> (clockFired)))
{
}

// The clock is set only inside a tick, which always runs it: it is in no
// engine's list by now.
MidiScheduler::~MidiScheduler()
{
    clock_free (clock);
}

void MidiScheduler::prepare()
{
    dispatchWaiting();
    store.resize (storeCapacity);
    streamPosition = lastBlockStart = tickStart = 0;
    timePerSample = timeUnitsPerSecond / sys_getsr();

    // As the engine computes it, in single precision.
    timePerTick = (double) ((t_float) BlockAdapter::tickSize / sys_getsr()) * timeUnitsPerSecond;
}

//==============================================================================
// The host's bytes become the engine's MIDI input calls: channels from 0,
// a note-off as a note-on of velocity 0, the pitch bend from 0 to 16383.
bool MidiScheduler::add (int sampleInBlock, const uint8_t* data, int numBytes)
{
    if (numBytes <= 0)
        return true;

    const auto byteAt = [data, numBytes] (int i) { return i < numBytes ? (int32_t) data[i] : 0; };
    const int64_t sample = streamPosition + std::max (0, sampleInBlock);
    const int32_t channel = data[0] & 0x0f;
    bool keptAll = true;

    const auto addOne = [this, sample, &keptAll] (Event::Kind kind, int32_t a, int32_t b, int32_t c)
    {
        keptAll = push ({ sample, kind, a, b, c }) && keptAll;
    };

    switch (data[0] & 0xf0)
    {
        case 0x90:  addOne (Event::noteOn, channel, byteAt (1), byteAt (2)); break;
        case 0x80:  addOne (Event::noteOn, channel, byteAt (1), 0); break;
        case 0xb0:  addOne (Event::controlChange, channel, byteAt (1), byteAt (2)); break;
        case 0xe0:  addOne (Event::pitchBend, channel, byteAt (2) * 128 + byteAt (1), 0); break;
        case 0xd0:  addOne (Event::aftertouch, channel, byteAt (1), 0); break;
        case 0xa0:  addOne (Event::polyAftertouch, channel, byteAt (1), byteAt (2)); break;
        case 0xc0:  addOne (Event::programChange, channel, byteAt (1), 0); break;
        default:
            if (data[0] == 0xf0)
            {
                // The bytes between the opening 0xf0 and the closing byte.
                for (int i = 1; i < numBytes - 1; ++i)
                    addOne (Event::sysEx, 0, data[i], 0);
            }
            else
            {
                const auto kind = isRealTimeEvent (data, numBytes) ? Event::sysRealTime : Event::midiByte;
                for (int i = 0; i < numBytes; ++i)
                    addOne (kind, 0, data[i], 0);
            }
            break;
    }

    return keptAll;
}

// A full store makes room by handing its oldest event over now: early, but
// in order and not lost.
bool MidiScheduler::push (const Event& event)
{
    const int capacity = (int) store.size();
    const bool full = count == capacity;

    if (full)
    {
        sys_lock();
        dispatch (front());
        sys_unlock();
        pop();
    }

    store[(size_t) ((first + count) % capacity)] = event;
    ++count;
    return ! full;
}

void MidiScheduler::continueStreamOf (MidiScheduler& previous, int samplesIntoTick) noexcept
{
    streamPosition = lastBlockStart = 0;
    tickStart = -samplesIntoTick;
    first = count = 0;

    for (; previous.count > 0 && count < (int) store.size(); previous.pop())
    {
        auto event = previous.front();
        event.sample -= previous.streamPosition;
        store[(size_t) count++] = event;
    }

    previous.count = 0;
}

void MidiScheduler::pop() noexcept
{
    first = (first + 1) % (int) store.size();
    --count;
}

void MidiScheduler::dispatchWaiting()
{
    if (count == 0)
        return;

    sys_lock();
    for (; count > 0; pop())
        dispatch (front());
    sys_unlock();
}

//==============================================================================
// Between ticks the engine's logical time is the start of the next one: it
// is read only for a tick that has events.
void MidiScheduler::armForTick() noexcept
{
    sys_lock();
    tickEndTime = clock_getlogicaltime() + timePerTick;
    armForFront();
    sys_unlock();
}

// Counted back from the tick's end, as [vline~] and the engine's other
// objects that act within a tick count its samples, and a little into the
// event's sample, so that no rounding puts it at the end of the one before.
void MidiScheduler::armForFront() noexcept
{
    const auto samplesBeforeEnd = (double) (tickStart + BlockAdapter::tickSize - front().sample) - intoTheSample;
    clock_set (clock, tickEndTime - samplesBeforeEnd * timePerSample);
}

// The engine runs the clock with its logical time at the event's sample.
void MidiScheduler::clockFired (void* scheduler)
{
    static_cast<MidiScheduler*> (scheduler)->dispatchDue();
}

void MidiScheduler::dispatchDue() noexcept
{
    const auto sample = front().sample;

    for (; count > 0 && front().sample == sample; pop())
        dispatch (front());

    if (frontIsDueBefore (tickStart + BlockAdapter::tickSize))
        armForFront();
}

// Under the engine lock, which the tick holds already: libpd's own MIDI input
// calls would take it again. Their range checks are kept.
void MidiScheduler::dispatch (const Event& event) noexcept
{
    const auto channel = event.a, b = event.b, c = event.c;

    switch (event.kind)
    {
        case Event::noteOn:         if (is7Bit (b) && is7Bit (c)) inmidi_noteon (0, channel, b, c); break;
        case Event::controlChange:  if (is7Bit (b) && is7Bit (c)) inmidi_controlchange (0, channel, b, c); break;
        case Event::programChange:  if (is7Bit (b)) inmidi_programchange (0, channel, b); break;
        case Event::pitchBend:      if (b >= 0 && b <= 0x3fff) inmidi_pitchbend (0, channel, b); break;
        case Event::aftertouch:     if (is7Bit (b)) inmidi_aftertouch (0, channel, b); break;
        case Event::polyAftertouch: if (is7Bit (b) && is7Bit (c)) inmidi_polyaftertouch (0, channel, b, c); break;
        case Event::midiByte:       inmidi_byte (0, b); break;
        case Event::sysEx:          inmidi_sysex (0, b); break;
        case Event::sysRealTime:    inmidi_realtimein (0, b); break;
        default:                    break;
    }
}

//==============================================================================
// The engine's output of stream sample n leaves the adapter at n + delay;
// the engine stands at the start of the next tick. The nearest sample: the
// engine's ticks are a little longer or shorter than 64 samples of this
// arithmetic, and the difference adds up over a long block.
int64_t MidiScheduler::hostSampleOf (double logicalTime) const noexcept
{
    const auto fromTickStart = std::round ((logicalTime - clock_getlogicaltime()) / timePerSample);
    return tickStart + (int64_t) fromTickStart + adapter.getDelay() - lastBlockStart;
}

} // namespace pd
