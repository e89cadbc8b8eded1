#pragma once

#include <string>
#include <vector>

/*  What a benchmark program is asked to do: which of its sections to run
    (all by default), how many timed rounds, and where to save its tables.
    Usage: PROGRAM [--rounds N] [--figures FOLDER] [SECTION...]
*/
struct BenchmarkOptions
{
    int numRounds = 30;
    std::string figureFolder;
    std::vector<std::string> sections;

    /** Exits with the usage on a wrong word. */
    static BenchmarkOptions parse (int argc, char** argv, const std::vector<std::string>& knownSections);

    bool wants (const std::string& section) const;
};
