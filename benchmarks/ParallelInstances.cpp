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

#include <xmmintrin.h>

namespace
{
    constexpr int blockSize = 256;
    constexpr int blocksPerThread = 4000;   // 21 s of audio
    constexpr int numParameters = 16;
    constexpr double sampleRate = 48000.0;

    std::vector<int> instanceCounts()
    {
        const int cores = (int) std::thread::hardware_concurrency();
        std::vector<int> counts;

        for (int n = 1; n <= 8 && n <= std::max (1, cores); n *= 2)
            counts.push_back (n);

        return counts;
    }

    struct HostedInstances
    {
        explicit HostedInstances (int count)
            : bundle ("Parallel", BenchmarkPatches::getPatchFile ("Moderate"), BenchmarkPatches::makeConfiguration (numParameters))
        {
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

double ParallelInstances::measureThroughput (int numInstances, const InstancePlayer& play, int numRounds)
{
    using Clock = std::chrono::steady_clock;
    double best = 0.0;

    for (int round = 0; round < numRounds; ++round)
    {
        std::atomic<int> ready { 0 };
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (int i = 0; i < numInstances; ++i)
            threads.emplace_back ([&, i]
            {
                _mm_setcsr (_mm_getcsr() | 0x8040);
                ++ready;

                while (! go.load())
                    std::this_thread::yield();

                for (int block = 0; block < blocksPerThread; ++block)
                    play (i);
            });

        while (ready.load() < numInstances)
            std::this_thread::yield();

        const auto start = Clock::now();
        go = true;

        for (auto& thread : threads)
            thread.join();

        const std::chrono::duration<double> elapsed = Clock::now() - start;
        best = std::max (best, numInstances * blocksPerThread / elapsed.count());
    }

    return best;
}

void ParallelInstances::run (const BenchmarkOptions& options)
{
    const int numRounds = std::max (3, options.numRounds / 6);
    FigureTable table ("Parallel instances, Moderate patch, " + std::to_string (numParameters) + " parameters, blocks of "
                           + std::to_string (blockSize) + ", one thread each (best of " + std::to_string (numRounds) + " rounds)",
                       { "instances", "module blocks/s", "module relative", "module per instance",
                         "raw blocks/s", "raw relative", "raw per instance" });
    double moduleAlone = 0.0, rawAlone = 0.0;

    for (const int count : instanceCounts())
    {
        HostedInstances hosted (count);
        RawInstances raw (count);
        const double module = measureThroughput (count, [&hosted] (int i) { hosted.play (i); }, numRounds);
        const double engines = measureThroughput (count, [&raw] (int i) { raw.engines[(size_t) i]->processBlock (blockSize); }, numRounds);

        if (count == 1)
        {
            moduleAlone = module;
            rawAlone = engines;
        }

        table.addRow ({ std::to_string (count),
                        FigureTable::format (module, 0), FigureTable::format (module / moduleAlone, 2),
                        FigureTable::format (module / moduleAlone / count, 2),
                        FigureTable::format (engines, 0), FigureTable::format (engines / rawAlone, 2),
                        FigureTable::format (engines / rawAlone / count, 2) });
    }

    table.print();
    table.save (options.figureFolder, "parallel");
}
