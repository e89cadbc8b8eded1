// How long processBlock takes while the editor and its console window queue
// values on the message thread, at the pace of the editor's timer and as fast
// as they can, and while the host saves the state every 10 ms. The audio
// thread plays blocks at the pace of a 48 kHz host and times each one as the
// host sees it, the wait for the callback lock included, counts and times its
// waits for locks held by another thread, and counts the blocks a host would
// play silent (processing suspended, or no output at all).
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
    // Played before the log is created and the load starts, so the cost of the first blocks stays
    // out of the row.
    constexpr int warmUpBlocks = 20;

    using Clock = std::chrono::steady_clock;

    // What the message thread does while the blocks run.
    enum class Work { nothing, editorOpen, editor, saving };

    struct Load
    {
        const char* name;
        Work work;
        Clock::duration roundPeriod;   // zero: as fast as it can
    };

    const Load loads[] {
        { "none", Work::nothing, {} },
        { "editor open", Work::editorOpen, {} },                           // what publishing its values costs
        { "editor 40/s", Work::editor, std::chrono::milliseconds (25) },   // one round per tick of its timer
        { "editor max", Work::editor, {} },
        { "save 100/s", Work::saving, std::chrono::milliseconds (10) },
    };

    // The real-time test's plug-in: parameters, MIDI in and out, transport, keys and programs.
    constexpr auto configuration = "midiin 1\nmidiout 1\nplayhead 1\nkey 1\nprogram one\nprogram two\n"
                                   "param -name Gain -default 0.5\nparam -name Mode -list a/b\n";

    struct Row
    {
        std::vector<double> microseconds;   // one per block, as the host sees it
        double longestInside = 0.0;         // in processBlock itself
        long numRounds = 0;                 // of the editor's traffic or saves, meanwhile
        long silentBlocks = 0;

        struct Waits
        {
            long count = 0;
            double longest = 0.0;   // microseconds
        };

        Waits callbackLock;                 // held by another thread
        Waits engineLock;                   // held by another thread
        Waits otherLocks;                   // any other lock the audio thread took
    };

    void addWaits (Row::Waits& waits, const LockLog::Lock& lock)
    {
        // Counts add up while the longest wait is a maximum. Dividing by 1000 brings the log's
        // figure to the microseconds of the row: 2500 becomes 2.5.
        waits.count += lock.waits;
        waits.longest = std::max (waits.longest, (double) lock.longestWait / 1000.0);
    }

    // Merges all locks of a set into one figure, because the call that stands for a column may
    // take more than one lock.
    Row::Waits waitsOn (const LockLog& log, const std::set<const void*>& locks)
    {
        Row::Waits waits;

        for (const auto* address : locks)
            addWaits (waits, log.get (address));

        return waits;
    }

    // The counterpart of waitsOn(): it goes through the locks the log saw taken and leaves out the
    // given ones, so a lock nobody named in advance still shows up in the table.
    Row::Waits waitsOutside (const LockLog& log, const std::set<const void*>& locks)
    {
        Row::Waits waits;

        for (const auto& lock : log.getTaken())
            if (locks.count (lock.address) == 0)
                addWaits (waits, lock);

        return waits;
    }

    class EditorLoadBenchmark
    {
    public:
        // Neither lock is known by its address beforehand, so each is taken once here while
        // LockLog notes which addresses are locked. play() later looks up the waits under these
        // addresses.
        EditorLoadBenchmark()
            : callbackLock (LockLog::locksTakenBy ([this] { const juce::ScopedLock lock (processor.getCallbackLock()); })),
              engineLocks (LockLog::locksTakenBy ([this] { const auto scope = processor.makeCurrent(); sys_lock(); sys_unlock(); }))
        {
        }

        // Measures one row. A new thread plays the blocks while the calling thread, which is the
        // message thread, does the work of the load until the blocks are through. Meanwhile the
        // two threads write different fields of the row: the audio thread the times and silent
        // blocks, this one the number of rounds. The lock figures are filled in after the join.
        Row play (int blockSize, double seconds, const Load& load)
        {
            processor.prepareToPlay (sampleRate, blockSize);
            HostBlockPlayer player (processor, blockSize);

            for (int block = 0; block < warmUpBlocks; ++block)
                player.playBlock();

            // 3 seconds in blocks of 64 are 2250 blocks; in blocks of 256 they are 562.5, rounded
            // to 563.
            const auto numBlocks = (size_t) std::lround (seconds * sampleRate / blockSize);
            Row row;
            // With the room reserved, push_back on the audio thread never has to reallocate.
            row.microseconds.reserve (numBlocks);
            auto log = std::make_unique<LockLog>();
            std::atomic<bool> done { false };

            std::thread audio ([&]
            {
                playPaced (player, blockSize, numBlocks, *log, row);
                done = true;
            });

            // With Work::nothing no branch is taken and this thread just waits in join().
            if (load.work == Work::editorOpen)
                keepEditorOpen (done);
            else if (load.work == Work::editor)
                playTraffic (done, load.roundPeriod, row);
            else if (load.work == Work::saving)
                saveState (done, load.roundPeriod, row);

            // The log and the audio thread's fields of the row may be read only once that thread
            // has ended.
            audio.join();
            processor.releaseResources();
            row.callbackLock = waitsOn (*log, callbackLock);
            row.engineLock = waitsOn (*log, engineLocks);
            // Both sets together, so that a lock already shown in its own column isn't counted
            // again among the others.
            auto known = callbackLock;
            known.insert (engineLocks.begin(), engineLocks.end());
            row.otherLocks = waitsOutside (*log, known);
            return row;
        }

    private:
        // The audio thread's loop: each block is prepared untimed, then played and timed under the
        // callback lock, and the thread sleeps until the next block is due.
        void playPaced (HostBlockPlayer& player, int blockSize, size_t numBlocks, LockLog& log, Row& row)
        {
            const auto microseconds = [] (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count(); };
            // 64 frames at 48 kHz make a period of about 1.33 ms.
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
            auto deadline = Clock::now();

            for (size_t block = 0; block < numBlocks; ++block)
            {
                player.prepareNextBlock();
                log.startWatching();
                // Taken before the lock is requested, whereas "locked" below is taken once it is
                // held. The difference between the two is the wait, which counts in the block's
                // time but not in longestInside.
                const auto start = Clock::now();
                Clock::duration inside {};

                player.processUnderLock ([&] (auto& buffer, auto& midi)
                {
                    const auto locked = Clock::now();

                    // A host's wrapper plays silence while processing is suspended.
                    const bool suspended = processor.isSuspended();

                    if (! suspended)
                        processor.processBlock (buffer, midi);

                    inside = Clock::now() - locked;

                    // A suspended block counts as silent whatever the buffer holds; a processed
                    // one only when every sample is exactly zero.
                    if (suspended || buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f)
                        ++row.silentBlocks;
                });

                row.microseconds.push_back (microseconds (Clock::now() - start));
                log.stopWatching();
                row.longestInside = std::max (row.longestInside, microseconds (inside));

                // The deadline moves on from the previous deadline and not from the present time.
                // After a late block sleep_until returns at once, and the following blocks run
                // back to back until the schedule is caught up.
                deadline += period;
                std::this_thread::sleep_until (deadline);
            }
        }

        void playTraffic (const std::atomic<bool>& done, Clock::duration roundPeriod, Row& row)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            EditorTraffic traffic (processor, dynamic_cast<TarvelinEditor&> (*editor));

            // With a period of 25 ms, a round that took 10 ms is followed by 15 ms of sleep. With
            // a period of zero, "next" stays at the starting time, which has already passed, so
            // the rounds follow each other without a pause.
            for (auto next = Clock::now(); ! done; next += roundPeriod)
            {
                traffic.playRound();
                std::this_thread::sleep_until (next + roundPeriod);
            }

            row.numRounds = traffic.getNumRounds();
            // The processor has to hear of this while the editor still exists; the traffic and
            // then the editor are destroyed on return.
            processor.editorBeingDeleted (editor.get());
        }

        // This thread runs no message loop here, so no timer callbacks reach the editor; it is
        // merely open. The number of rounds stays 0 in this row.
        void keepEditorOpen (const std::atomic<bool>& done)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

            while (! done)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            processor.editorBeingDeleted (editor.get());
        }

        void saveState (const std::atomic<bool>& done, Clock::duration period, Row& row)
        {
            for (auto next = Clock::now(); ! done; next += period)
            {
                // A new block for every save, so each one starts from an empty state.
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                ++row.numRounds;
                std::this_thread::sleep_until (next + period);
            }
        }

        // The order of these members matters: the processor belongs to the plug-in, and the lock
        // sets are filled by calls on the processor, so each must be initialised after the one
        // before it.
        BenchmarkPlugin plugin { TARVELIN_TEST_DIR "/processor/Realtime.pd", BenchmarkPatches::withHeader (configuration) };
        TarvelinAudioProcessor& processor = plugin.getProcessor();
        const std::set<const void*> callbackLock, engineLocks;
    };

    // Takes the row by value because the times are sorted in place.
    void printRow (const char* load, int blockSize, double seconds, Row row)
    {
        auto& times = row.microseconds;
        std::sort (times.begin(), times.end());
        // The nearest-rank percentile: of 2250 sorted times it is the 2228th, at index 2227, which
        // leaves 22 blocks above it.
        const auto p99 = times[(size_t) std::ceil (0.99 * (double) times.size()) - 1];
        const auto mean = std::accumulate (times.begin(), times.end(), 0.0) / (double) times.size();

        std::printf ("%-11s %5d %6zu %8.1f %8.1f %8.1f %8.1f %9.0f %7ld %8.1f %7ld %8.1f %7ld %8.1f %7ld\n", load, blockSize, times.size(),
                     mean, p99, times.back(), row.longestInside, (double) row.numRounds / seconds,
                     row.callbackLock.count, row.callbackLock.longest, row.engineLock.count, row.engineLock.longest,
                     row.otherLocks.count, row.otherLocks.longest, row.silentBlocks);
    }
}

int main (int argc, char** argv)
{
    // atof gives 0 for a word that is no number, so such a word ends in the usage text too.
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
    std::printf ("%-11s %5s %6s %8s %8s %8s %8s %9s %7s %8s %7s %8s %7s %8s %7s\n", "load", "block", "blocks",
                 "mean us", "p99 us", "max us", "max in", "rounds/s", "cb", "cb max", "pd", "pd max",
                 "other", "oth max", "silent");

    {
        // One plug-in serves all rows, prepared and released anew by each play(). The enclosing
        // scope destroys it before the default look-and-feel is reset and the JUCE runtime ends.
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
                 "a program, both timers), or saves of the state. cb: blocks that found the callback lock held\n"
                 "by another thread, and the longest wait in us; pd: takings of the engine's lock that found it\n"
                 "held by another thread, and the longest wait in us; other: the same for every other lock the\n"
                 "audio thread took; silent: blocks a host would play silent.\n");
    return 0;
}
