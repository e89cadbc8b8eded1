/*
 * Compares what a block costs when a shell plays it with the same patch run as raw engine ticks.
 * run() goes through every combination of patch, parameter setup and block size, makes a fresh
 * player for each side and hands both to time(), or to count() when instructions can be counted.
 * Either one returns the five cells that complete a table row. The shell's player comes from the
 * caller's factory, so one comparison serves different shells.
 */
#include "OverheadComparison.h"

#include "BenchmarkPatches.h"
#include "InstructionCounter.h"
#include "RawEngine.h"
#include "Rounds.h"
#include "Statistics.h"

#include <filesystem>
#include <memory>

namespace
{
    // Every round plays the same stretch of audio, whatever the block size.
    constexpr int samplesPerRound = 25600;
    // Counting plays a quarter of a timed round, 6400 samples: 100 blocks of 64, 25 of 256 or 64
    // of 100. Both lengths are multiples of every block size, so the integer divisions in run()
    // drop no samples.
    constexpr int samplesPerCount = samplesPerRound / 4;

    // With "paramchanges 1" the blocks send only the values that changed: here none.
    struct ParameterSetup
    {
        // The cell is the text shown in the table, the tag its short form for the name of a count.
        const char* cell;
        const char* tag;
        int count;
        bool onlyChanges;
    };

    const ParameterSetup parameterSetups[] = {
        { "0", "0", 0, false },
        { "16", "16", 16, false },
        { "128", "128", 128, false },
        { "16, changes only", "16c", 16, true },
        { "128, changes only", "128c", 128, true },
    };

    std::string makeConfiguration (const ParameterSetup& setup)
    {
        return BenchmarkPatches::makeConfiguration (setup.count) + (setup.onlyChanges ? "paramchanges 1\n" : "");
    }
    // 64 and 256 samples are one and four of Pd's 64-sample ticks, while 100 is not a whole number
    // of ticks.
    const int blockSizes[] = { 64, 256, 100 };

    OverheadComparison::BlockPlayer makeRawPlayer (const std::string& patchFile, int blockSize)
    {
        const auto path = std::filesystem::path (patchFile);
        // Shared, because a std::function must be copyable: its copies play the same engine, which
        // lives as long as the last of them.
        auto engine = std::make_shared<RawEngine> (path.parent_path().string(), path.filename().string(),
                                                   OverheadComparison::numChannels, OverheadComparison::sampleRate);
        return [engine, blockSize] { engine->processBlock (blockSize); };
    }

    std::function<void()> repeat (const OverheadComparison::BlockPlayer& player, int times)
    {
        // The player is captured by reference, so it must outlive the returned function. A
        // temporary passed here would dangle.
        return [&player, times]
        {
            for (int i = 0; i < times; ++i)
                player();
        };
    }
}

void OverheadComparison::run (const std::string& title, const std::string& tableName,
                              const PlayerFactory& makeShellPlayer, const BenchmarkOptions& options)
{
    const bool counting = InstructionCounter::isAvailable();
    FigureTable table (title + (counting ? " (instructions per block)" : " (microseconds per block)"),
                       { "patch", "parameters", "block", "raw", "shell", "ratio",
                         counting ? "fixed instructions" : "fixed us", counting ? "-" : "noise %" });

    for (const auto& patch : BenchmarkPatches::getOverheadPatches())
        for (const auto& setup : parameterSetups)
            for (const int blockSize : blockSizes)
            {
                const auto patchFile = BenchmarkPatches::getPatchFile (patch);
                const auto raw = makeRawPlayer (patchFile, blockSize);
                const auto shell = makeShellPlayer (patchFile, makeConfiguration (setup), blockSize);
                const auto name = patch + "-" + setup.tag + "-" + std::to_string (blockSize);
                Cells row { patch, setup.cell, std::to_string (blockSize) };
                const auto figures = counting ? count (raw, shell, samplesPerCount / blockSize, name)
                                              : time (raw, shell, samplesPerRound / blockSize, options.numRounds);
                row.insert (row.end(), figures.begin(), figures.end());
                table.addRow (row);
            }

    table.print();
    // The suffix keeps a counted table from overwriting a timed one in the same folder.
    table.save (options.figureFolder, tableName + (counting ? "-instructions" : ""));
}

OverheadComparison::Cells OverheadComparison::time (const BlockPlayer& raw, const BlockPlayer& shell,
                                                    int blocksPerRound, int numRounds)
{
    // The raw player goes first, so times[0] is raw and times[1] the shell in everything below.
    const auto times = Rounds::time ({ { repeat (raw, blocksPerRound), blocksPerRound },
                                       { repeat (shell, blocksPerRound), blocksPerRound } },
                                     numRounds);
    // Ratios are taken within each round before the median, so load that slows a whole round
    // cancels out: 10 and 11 us, or 20 and 22 us, both give 1.1. The column can therefore differ
    // from the quotient of the two medians.
    const auto ratio = Statistics::of (Rounds::ratios (times[1], times[0]));
    const auto fixed = Statistics::of (Rounds::differences (times[1], times[0]));

    return { FigureTable::format (Statistics::of (times[0]).median, 3),
             FigureTable::format (Statistics::of (times[1]).median, 3),
             FigureTable::format (ratio.median, 3),
             FigureTable::format (fixed.median, 3),
             FigureTable::format (100.0 * ratio.getNoise(), 1) };
}

OverheadComparison::Cells OverheadComparison::count (const BlockPlayer& raw, const BlockPlayer& shell,
                                                     int blocksPerRound, const std::string& name)
{
    // Static, so that one counter lasts for the whole program: it numbers callgrind's dumps, and a
    // new one would start again from the first.
    static InstructionCounter counter (InstructionCounter::getOutputBase());

    // A first pass of each warms the caches and lets the patches settle.
    repeat (raw, blocksPerRound)();
    repeat (shell, blocksPerRound)();
    const double rawCount = counter.count ("raw-" + name, repeat (raw, blocksPerRound)) / blocksPerRound;
    const double shellCount = counter.count ("shell-" + name, repeat (shell, blocksPerRound)) / blocksPerRound;

    // For example, 50000 raw and 55000 shell instructions per block give a ratio of 1.100 and a
    // fixed cost of 5000. The dash fills the noise column, as nothing is repeated over rounds
    // here.
    return { FigureTable::format (rawCount, 0),
             FigureTable::format (shellCount, 0),
             FigureTable::format (shellCount / rawCount, 3),
             FigureTable::format (shellCount - rawCount, 0),
             "-" };
}
