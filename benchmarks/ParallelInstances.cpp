/*
 * Runs instances of one patch on a thread each and reports how throughput and processor time
 * change with their number. For each count, run builds two sets, plug-ins from one bundle and raw
 * engines, and lets measureRound play them in turn. measureRound releases its threads together,
 * and each plays only the instance with its own index. The first count is 1, and its results are
 * the reference for all rows.
 */
#include "ParallelInstances.h"

#include "BenchmarkBundle.h"
#include "BenchmarkPatches.h"
#include "FigureTable.h"
#include "RawEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <ctime>
#include <xmmintrin.h>

namespace
{
    constexpr int blockSize = 256;
    constexpr int blocksPerThread = 4000;   // 21 s of audio
    constexpr int numParameters = 16;
    constexpr double sampleRate = 48000.0;

    double getThreadCpuSeconds()
    {
        // This clock counts only the calling thread's time on a processor, so both readings of a
        // pair must come from the same thread.
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    std::vector<int> instanceCounts()
    {
        const int cores = (int) std::thread::hardware_concurrency();
        std::vector<int> counts;

        // hardware_concurrency may return 0 when the number is unknown; the max still yields the
        // count 1, which run needs as reference. Six cores give 1, 2, 4.
        for (int n = 1; n <= 8 && n <= std::max (1, cores); n *= 2)
            counts.push_back (n);

        return counts;
    }

    struct HostedInstances
    {
        explicit HostedInstances (int count)
            : bundle ("Parallel", BenchmarkPatches::getPatchFile ("Moderate"), BenchmarkPatches::makeConfiguration (numParameters))
        {
            // Everything is built and prepared before a thread starts, as the vectors must not
            // grow while threads use them.
            for (int i = 0; i < count; ++i)
            {
                plugins.push_back (bundle.load());
                plugins.back()->getInstance().prepareToPlay (sampleRate, blockSize);
                buffers.emplace_back (2, blockSize);
                buffers.back().clear();
                midi.emplace_back();
            }
        }

        ~HostedInstances()
        {
            for (auto& plugin : plugins)
                plugin->getInstance().releaseResources();
        }

        void play (int instance)
        {
            plugins[(size_t) instance]->getInstance().processBlock (buffers[(size_t) instance], midi[(size_t) instance]);
        }

        // Declared first, so it is destroyed after the plug-ins loaded from it.
        BenchmarkBundle bundle;
        std::vector<std::unique_ptr<HostedPlugin>> plugins;
        std::vector<juce::AudioBuffer<float>> buffers;
        std::vector<juce::MidiBuffer> midi;
    };

    struct RawInstances
    {
        explicit RawInstances (int count)
        {
            const auto patch = std::filesystem::path (BenchmarkPatches::getPatchFile ("Moderate"));

            for (int i = 0; i < count; ++i)
                engines.push_back (std::make_unique<RawEngine> (patch.parent_path().string(), patch.filename().string(), 2, sampleRate));
        }

        std::vector<std::unique_ptr<RawEngine>> engines;
    };
}

ParallelInstances::Round ParallelInstances::measureRound (int numInstances, const InstancePlayer& play)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<int> ready { 0 };
    std::atomic<double> cpuSeconds { 0.0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;

    for (int i = 0; i < numInstances; ++i)
        threads.emplace_back ([&, i]
        {
            // The register belongs to the thread, so each worker sets the bits itself, before the
            // measured part.
            _mm_setcsr (_mm_getcsr() | 0x8040);
            ++ready;

            while (! go.load())
                std::this_thread::yield();

            const double cpuStart = getThreadCpuSeconds();

            for (int block = 0; block < blocksPerThread; ++block)
                play (i);

            const double used = getThreadCpuSeconds() - cpuStart;
            // A failed exchange loads the current sum into total and the loop tries again from
            // there, so no thread's share is lost when several finish together.
            for (double total = cpuSeconds.load(); ! cpuSeconds.compare_exchange_weak (total, total + used);) {}
        });

    // Waits until all threads are up, so that creating them isn't timed.
    while (ready.load() < numInstances)
        std::this_thread::yield();

    const auto start = Clock::now();
    go = true;

    for (auto& thread : threads)
        thread.join();

    // Taken after the last join, so the slowest thread decides. If two threads play their 8000
    // blocks in 0.5 s and use 0.8 s of processor time, that gives 16000 blocks/s and 100 us per
    // block.
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const double numBlocks = numInstances * blocksPerThread;
    return { numBlocks / elapsed.count(), 1.0e6 * cpuSeconds.load() / numBlocks };
}

void ParallelInstances::run (const BenchmarkOptions& options)
{
    const int numRounds = std::max (3, options.numRounds / 3);
    FigureTable table ("Parallel instances, Moderate patch, " + std::to_string (numParameters) + " parameters, blocks of "
                           + std::to_string (blockSize) + ", one thread each (best of " + std::to_string (numRounds) + " rounds)",
                       { "instances", "module blocks/s", "module relative", "module per instance", "module CPU us/block",
                         "raw blocks/s", "raw relative", "raw per instance", "raw CPU us/block" });
    double moduleAlone = 0.0, rawAlone = 0.0;

    for (const int count : instanceCounts())
    {
        HostedInstances hosted (count);
        RawInstances raw (count);
        // Both start at zero blocks per second, so the first measured round replaces them. The
        // processor time kept is that of the fastest round, not the lowest seen.
        Round module, engines;

        // Alternately, so that a load that comes and goes falls on both alike.
        for (int round = 0; round < numRounds; ++round)
        {
            module = Round::best (module, measureRound (count, [&hosted] (int i) { hosted.play (i); }));
            engines = Round::best (engines, measureRound (count, [&raw] (int i) { raw.engines[(size_t) i]->processBlock (blockSize); }));
        }

        if (count == 1)
        {
            moduleAlone = module.blocksPerSecond;
            rawAlone = engines.blocksPerSecond;
        }

        // With 10000 blocks/s alone and 36000 for four instances, relative is 3.60 and per
        // instance 0.90, where 1 would be perfect scaling.
        table.addRow ({ std::to_string (count),
                        FigureTable::format (module.blocksPerSecond, 0), FigureTable::format (module.blocksPerSecond / moduleAlone, 2),
                        FigureTable::format (module.blocksPerSecond / moduleAlone / count, 2),
                        FigureTable::format (module.cpuMicrosecondsPerBlock, 2),
                        FigureTable::format (engines.blocksPerSecond, 0), FigureTable::format (engines.blocksPerSecond / rawAlone, 2),
                        FigureTable::format (engines.blocksPerSecond / rawAlone / count, 2),
                        FigureTable::format (engines.cpuMicrosecondsPerBlock, 2) });
    }

    table.print();
    table.save (options.figureFolder, "parallel");
}
