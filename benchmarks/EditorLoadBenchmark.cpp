// How long processBlock takes while the editor and its console window queue
// values on the message thread, at the pace of the editor's timer and as fast
// as they can. The audio thread plays blocks at the pace of a 48 kHz host and
// times each one as the host sees it, the wait for the callback lock
// included, and counts and times its waits for locks held by another thread.
// Usage: tarvelin-editor-load [seconds per row]

#include "EditorTraffic.h"
#include "HostBlockPlayer.h"
#include "LockLog.h"
#include "BenchmarkPatches.h"
#include "BenchmarkPlugin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int warmUpBlocks = 20;

    using Clock = std::chrono::steady_clock;

    // How the message thread plays the editor's traffic while the blocks run.
    struct Load
    {
        const char* name;
        bool withEditor;
        Clock::duration roundPeriod;   // zero: as fast as it can
    };

    const Load loads[] {
        { "none", false, {} },
        { "editor 40/s", true, std::chrono::milliseconds (25) },   // one round per tick of its timer
        { "editor max", true, {} },
    };

    // The real-time test's plug-in: parameters, MIDI in and out, transport, keys and programs.
    constexpr auto configuration = "midiin 1\nmidiout 1\nplayhead 1\nkey 1\nprogram one\nprogram two\n"
                                   "param -name Gain -default 0.5\nparam -name Mode -list a/b\n";

    struct Row
    {
        std::vector<double> microseconds;   // one per block, as the host sees it
        double longestInside = 0.0;         // in processBlock itself
        long numRounds = 0;                 // of the editor's traffic, meanwhile

        struct Waits
        {
            long count = 0;
            double longest = 0.0;   // microseconds
        };

        Waits callbackLock;                 // held by the pump
        Waits engineLock;                   // held by the editor's reads
    };

    Row::Waits waitsOn (const LockLog& log, const std::set<const void*>& locks)
    {
        Row::Waits waits;

        for (const auto* address : locks)
        {
            const auto lock = log.get (address);
            waits.count += lock.waits;
            waits.longest = std::max (waits.longest, (double) lock.longestWait / 1000.0);
        }

        return waits;
    }

    class EditorLoadBenchmark
    {
    public:
        EditorLoadBenchmark()
            : callbackLock (LockLog::locksTakenBy ([this] { const juce::ScopedLock lock (processor.getCallbackLock()); })),
              engineLocks (LockLog::locksTakenBy ([this] { const auto scope = processor.makeCurrent(); sys_lock(); sys_unlock(); }))
        {
        }

        Row play (int blockSize, double seconds, const Load& load)
        {
            processor.prepareToPlay (sampleRate, blockSize);
            HostBlockPlayer player (processor, blockSize);

            for (int block = 0; block < warmUpBlocks; ++block)
                player.playBlock();

            const auto numBlocks = (size_t) std::lround (seconds * sampleRate / blockSize);
            Row row;
            row.microseconds.reserve (numBlocks);
            auto log = std::make_unique<LockLog>();
            std::atomic<bool> done { false };

            std::thread audio ([&]
            {
                playPaced (player, blockSize, numBlocks, *log, row);
                done = true;
            });

            if (load.withEditor)
                playTraffic (done, load.roundPeriod, row);

            audio.join();
            processor.releaseResources();
            row.callbackLock = waitsOn (*log, callbackLock);
            row.engineLock = waitsOn (*log, engineLocks);
            return row;
        }

    private:
        void playPaced (HostBlockPlayer& player, int blockSize, size_t numBlocks, LockLog& log, Row& row)
        {
            const auto microseconds = [] (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count(); };
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
            auto deadline = Clock::now();

            for (size_t block = 0; block < numBlocks; ++block)
            {
                player.prepareNextBlock();
                log.startWatching();
                const auto start = Clock::now();
                Clock::duration inside {};

                player.processUnderLock ([&] (auto& buffer, auto& midi)
                {
                    const auto locked = Clock::now();
                    processor.processBlock (buffer, midi);
                    inside = Clock::now() - locked;
                });

                row.microseconds.push_back (microseconds (Clock::now() - start));
                log.stopWatching();
                row.longestInside = std::max (row.longestInside, microseconds (inside));

                deadline += period;
                std::this_thread::sleep_until (deadline);
            }
        }

        void playTraffic (const std::atomic<bool>& done, Clock::duration roundPeriod, Row& row)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            EditorTraffic traffic (processor, dynamic_cast<TarvelinEditor&> (*editor));

            for (auto next = Clock::now(); ! done; next += roundPeriod)
            {
                traffic.playRound();
                std::this_thread::sleep_until (next + roundPeriod);
            }

            row.numRounds = traffic.getNumRounds();
            processor.editorBeingDeleted (editor.get());
        }

        BenchmarkPlugin plugin { TARVELIN_TEST_DIR "/processor/Realtime.pd", BenchmarkPatches::withHeader (configuration) };
        TarvelinAudioProcessor& processor = plugin.getProcessor();
        const std::set<const void*> callbackLock, engineLocks;
    };

    void printRow (const char* load, int blockSize, double seconds, Row row)
    {
        auto& times = row.microseconds;
        std::sort (times.begin(), times.end());
        const auto p99 = times[(size_t) std::ceil (0.99 * (double) times.size()) - 1];
        const auto mean = std::accumulate (times.begin(), times.end(), 0.0) / (double) times.size();

        std::printf ("%-11s %5d %6zu %8.1f %8.1f %8.1f %8.1f %9.0f %7ld %8.1f %7ld %8.1f\n", load, blockSize, times.size(),
                     mean, p99, times.back(), row.longestInside, (double) row.numRounds / seconds,
                     row.callbackLock.count, row.callbackLock.longest, row.engineLock.count, row.engineLock.longest);
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 3.0;

    if (seconds <= 0.0)
    {
        std::fprintf (stderr, "usage: tarvelin-editor-load [seconds per row]\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI runtime;

    std::printf ("processBlock of Realtime.pd (2 parameters, MIDI in and out, transport), blocks paced at 48 kHz,\n"
                 "timed with the wait for the callback lock; %s, %d cores\n\n",
                 juce::SystemStats::getCpuModel().toRawUTF8(), juce::SystemStats::getNumCpus());
    std::printf ("%-11s %5s %6s %8s %8s %8s %8s %9s %7s %8s %7s %8s\n", "load", "block", "blocks",
                 "mean us", "p99 us", "max us", "max in", "rounds/s", "cb", "cb max", "pd", "pd max");

    {
        EditorLoadBenchmark benchmark;

        for (const int blockSize : { 64, 256 })
        {
            for (const auto& load : loads)
                printRow (load.name, blockSize, seconds, benchmark.play (blockSize, seconds, load));
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    std::printf ("\nmax in: the longest time inside processBlock, without the wait for the callback lock.\n"
                 "rounds/s: rounds of the editor's traffic (every component edited, every object set, keys,\n"
                 "a program, both timers). cb: blocks that found the callback lock held by the pump, and the\n"
                 "longest wait in us; pd: takings of the engine's lock that found it held by the editor's\n"
                 "reads, and the longest wait in us.\n");
    return 0;
}
