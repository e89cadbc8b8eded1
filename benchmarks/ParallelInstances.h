#pragma once

#include "BenchmarkOptions.h"

#include <functional>

/*  N plug-ins of one module (the Moderate patch with 16 parameters, blocks of
    256), each played on a thread of its own as fast as it goes, for N = 1, 2,
    4, 8 as far as the machine has cores: the throughput of all of them
    relative to one alone, against the ideal N, the best of several rounds.
    The threads' processor time per block tells a machine too busy to run
    them all at once (it stays put) from instances that slow each other down. The same for N raw engines
    shows what the machine itself gives (its load, its memory, its clock).
*/
struct ParallelInstances
{
    static void run (const BenchmarkOptions& options);

private:
    /** Plays one block of one of the instances. */
    using InstancePlayer = std::function<void (int instance)>;

    struct Round
    {
        double blocksPerSecond = 0.0;           // by all the threads together
        double cpuMicrosecondsPerBlock = 0.0;   // the threads' own processor time

        /** The round with the higher throughput. */
        static Round best (const Round& a, const Round& b)  { return a.blocksPerSecond >= b.blocksPerSecond ? a : b; }
    };

    static Round measureRound (int numInstances, const InstancePlayer& play);
};
