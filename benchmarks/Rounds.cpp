/*
 * Runs each work in turn on the calling thread and stores its elapsed time per unit. The ratio and
 * difference helpers pair two such series by index, so both must come from the same rounds.
 */
#include "Rounds.h"

#include <chrono>

std::vector<std::vector<double>> Rounds::time (const std::vector<Work>& works, int numRounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times (works.size());

    // Counts to numRounds inclusive because round 0 is run but not stored: 10 requested rounds
    // execute each work 11 times and give 10 values.
    for (int round = 0; round <= numRounds; ++round)
    {
        for (size_t i = 0; i < works.size(); ++i)
        {
            const auto start = Clock::now();
            works[i].run();
            const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;

            if (round > 0)
                times[i].push_back (elapsed.count() / works[i].unitsPerRound);
        }
    }

    return times;
}

std::vector<double> Rounds::ratios (const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> result;
    // Stops at the end of the shorter series; a zero denominator gives infinity or NaN.
    for (size_t i = 0; i < numerators.size() && i < denominators.size(); ++i)
        result.push_back (numerators[i] / denominators[i]);
    return result;
}

std::vector<double> Rounds::differences (const std::vector<double>& values, const std::vector<double>& subtracted)
{
    std::vector<double> result;
    for (size_t i = 0; i < values.size() && i < subtracted.size(); ++i)
        result.push_back (values[i] - subtracted[i]);
    return result;
}
