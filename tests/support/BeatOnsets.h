#pragma once

#include <cstdlib>
#include <string>
#include <vector>

/*  Beats.pd draws, from each "position" and "bpm" it hears, the beat it
    believes in: a [vline~] ramp of the position in quarter notes, wrapped. A
    beat starts where the ramp falls back: at the sample whose end reaches it,
    as [vline~] gives each sample the value at its end.
*/
inline std::vector<int> findBeatOnsets (const float* samples, int numSamples, int from = 0)
{
    std::vector<int> onsets;

    for (int i = from + 1; i < numSamples; ++i)
        if (samples[i] < samples[i - 1] - 0.5f)
            onsets.push_back (i - from);

    return onsets;
}

/** Empty when the onsets match within one sample, otherwise what differs. */
inline std::string compareBeatOnsets (const std::vector<int>& found, const std::vector<int>& expected)
{
    std::string differences;

    if (found.size() != expected.size())
        differences = std::to_string (found.size()) + " onsets instead of " + std::to_string (expected.size()) + ";";

    for (size_t i = 0; i < std::min (found.size(), expected.size()); ++i)
        if (std::abs (found[i] - expected[i]) > 1)
            differences += " onset " + std::to_string (i + 1) + " at " + std::to_string (found[i])
                           + " instead of " + std::to_string (expected[i]) + ";";

    return differences;
}
