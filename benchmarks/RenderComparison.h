#pragma once

#include "BenchmarkOptions.h"

#include <juce_core/juce_core.h>

/*  60 s of stereo rendered offline by `tarvelin render` (a bundle of the
    built module with the Moderate patch) and by Debian's Pd in
    `pd -nogui -batch` running the same effect (RenderBatch.pd: readsf~ into
    writesf~), from the same WAV file into WAV files of 32-bit floats. Each
    run is a whole program run, from start to exit, in interleaved rounds;
    runs that only start, load the plug-in or the patch, and quit give each
    program's fixed cost.
*/
struct RenderComparison
{
    static void run (const BenchmarkOptions& options);

private:
    /** The run's wall-clock time in seconds; exits when the program fails. */
    static double timeRun (const juce::StringArray& command, const juce::File& output);
    static juce::String describeDifference (const juce::File& first, const juce::File& second);
};
