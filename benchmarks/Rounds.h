#pragma once

#include <functional>
#include <vector>

/*  Times pieces of work in interleaved rounds (one of each per round), so
    that a load that comes and goes on the machine falls on all of them alike.
    Each work does a given number of units (blocks, ticks) per round.
*/
class Rounds
{
public:
    struct Work
    {
        std::function<void()> run;
        int unitsPerRound;
    };

    /** For each work, its time per unit in microseconds in every round; a first
        round, which warms everything up, is left out.
    */
    static std::vector<std::vector<double>> time (const std::vector<Work>& works, int numRounds);

    /** The element-wise ratio or difference of two series of rounds. */
    static std::vector<double> ratios (const std::vector<double>& numerators, const std::vector<double>& denominators);
    static std::vector<double> differences (const std::vector<double>& values, const std::vector<double>& subtracted);
};
