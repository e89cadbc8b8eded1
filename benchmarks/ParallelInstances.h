#pragma once

#include "BenchmarkOptions.h"

#include <functional>

/*  N plug-ins of one module (the Moderate patch with 16 parameters, blocks of
    256), each played on a thread of its own as fast as it goes, for N = 1, 2,
    4, 8 as far as the machine has cores: the throughput of all of them
    relative to one alone, against the ideal N. The same for N raw engines
    shows what the machine itself gives (its load, its memory, its clock).
*/
struct ParallelInstances
{
    static void run (const BenchmarkOptions& options);

private:
    /** Plays one block of one of the instances. */
    using InstancePlayer = std::function<void (int instance)>;

    /** Blocks played per second by all numInstances threads together, the best of the rounds. */
    static double measureThroughput (int numInstances, const InstancePlayer& play, int numRounds);
};
