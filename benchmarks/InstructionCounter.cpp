/*
 * Counts instructions by having callgrind collect just around the work, dump its totals to a file,
 * and reading them back from there.
 */
#include "InstructionCounter.h"

#include <valgrind/callgrind.h>

#include <cstdlib>
#include <fstream>

#include <unistd.h>

InstructionCounter::InstructionCounter (std::string base)  : outputBase (std::move (base)) {}

std::string InstructionCounter::getOutputBase()
{
    if (const char* base = std::getenv ("TARVELIN_CALLGRIND_OUT"))
        return base;

    return "callgrind.out." + std::to_string (getpid());
}

bool InstructionCounter::isAvailable()
{
    return RUNNING_ON_VALGRIND != 0;
}

double InstructionCounter::count (const std::string& name, const std::function<void()>& work)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT (name.c_str());

    // numDumps has to keep step with callgrind's own numbering, so dumps must come from this one
    // counter; the first is read from BASE.1.
    std::ifstream dump (outputBase + "." + std::to_string (++numDumps));
    const std::string totals = "totals: ";

    for (std::string line; std::getline (dump, line);)
        if (line.compare (0, totals.size(), totals) == 0)
            return std::stod (line.substr (totals.size()));

    return -1.0;
}
