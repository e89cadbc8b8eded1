#pragma once

#include "BenchmarkOptions.h"
#include "FigureTable.h"

#include <functional>
#include <string>
#include <vector>

/*  The shell's cost beyond the patch: every benchmark patch, with 0, 16 and
    128 parameters (and 16 and 128 sent only when they change), in host blocks of 64, 256 and 100 samples, played through
    the shell and as raw engine ticks (RawEngine) in interleaved rounds. Each
    row gives both per block, their ratio and their difference (the shell's
    fixed cost per block), from the median of the rounds' own ratios and
    differences. Under callgrind it counts instructions instead of timing.
*/
class OverheadComparison
{
public:
    /** Plays one host block of stereo through the shell; it owns what it plays. */
    using BlockPlayer = std::function<void()>;

    /** Makes the shell's player of a patch file with that configuration and block size. */
    using PlayerFactory = std::function<BlockPlayer (const std::string& patchFile, const std::string& configuration, int blockSize)>;

    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    static void run (const std::string& title, const std::string& tableName,
                     const PlayerFactory& makeShellPlayer, const BenchmarkOptions& options);

private:
    using Cells = std::vector<std::string>;

    static Cells time (const BlockPlayer& raw, const BlockPlayer& shell, int blocksPerRound, int numRounds);
    static Cells count (const BlockPlayer& raw, const BlockPlayer& shell, int blocksPerRound, const std::string& name);
};
