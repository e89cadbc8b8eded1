#pragma once

#include "BenchmarkOptions.h"

/*  What host MIDI costs a block: MidiEcho.pd through the processor, in host
    blocks of 64 and 512 samples that carry 0, 1, 10 or 100 notes spread over
    the block, each echoed by the patch at its own sample. Timed in
    interleaved rounds; each row gives the time per block and, against the
    block without MIDI, the cost of one event in and its echo out.
*/
struct MidiEventCost
{
    static void run (const BenchmarkOptions& options);
};
