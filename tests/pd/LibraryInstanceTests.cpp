// Pd's built-in libraries in several engine instances at once: a patch played
// by two or three instances, each on a thread of its own and all taking their
// blocks in turn, plays in every one of them what one instance plays alone,
// and that is what Debian's Pd plays with Debian's builds of the libraries.

#include "EngineRender.h"
#include "NamedCases.h"
#include "PdBatchRender.h"
#include "RecordingInstance.h"
#include "TemporaryFolder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

namespace
{
    constexpr int tick = 64;
    constexpr int numSamples = 8192;   // as long as the input test-input~ makes: no tails
    constexpr double sampleRate = 48000.0;

    juce::File getLibraryFixtures()
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile ("libraries");
    }

    /** Holds each thread at every block until all have reached it. */
    class BlockTurns
    {
    public:
        explicit BlockTurns (int numThreadsToWaitFor) : numThreads (numThreadsToWaitFor) {}

        void wait()
        {
            std::unique_lock lock (mutex);
            const auto turn = turnsTaken;

            if (++arrived == numThreads)
            {
                arrived = 0;
                ++turnsTaken;
                turnTaken.notify_all();
                return;
            }

            turnTaken.wait (lock, [&] { return turnsTaken != turn; });
        }

    private:
        const int numThreads;
        std::mutex mutex;
        std::condition_variable turnTaken;
        int arrived = 0;
        long turnsTaken = 0;
    };

    struct Played
    {
        juce::AudioBuffer<float> audio { 2, numSamples };
        std::vector<std::string> prints;
    };

    // What the engine says as Pd's console would show it, without its detail
    // lines (the files it tried, what zexy found of the processor).
    std::vector<std::string> withoutDetails (std::vector<std::string> prints)
    {
        static const std::regex detail ("^z?verbose\\([2-4]\\): .*");
        prints.erase (std::remove_if (prints.begin(), prints.end(), [] (const std::string& line)
        {
            return std::regex_match (line, detail);
        }), prints.end());
        return prints;
    }

    // On the calling thread: the instance is made, opens the patch and plays it there.
    Played playInTurn (const juce::File& patch, BlockTurns& turns)
    {
        Played played;
        played.audio.clear();
        RecordingInstance engine;
        engine.addStandardPath (getBuiltExtraFolder().getFullPathName().toStdString());
        engine.prepareDsp (2, 2, sampleRate, tick);
        engine.openPatch (patch.getParentDirectory().getFullPathName().toStdString(), patch.getFileName().toStdString());
        engine.startDsp();

        for (int start = 0; start < numSamples; start += tick)
        {
            turns.wait();
            float* channels[] { played.audio.getWritePointer (0, start), played.audio.getWritePointer (1, start) };
            engine.processDsp (tick, 2, channels, 2, channels);
        }

        played.prints = withoutDetails (engine.takePrints());
        return played;
    }

    std::vector<Played> playAtOnce (const juce::File& patch, int numInstances)
    {
        BlockTurns turns (numInstances);
        std::vector<Played> played ((size_t) numInstances);
        std::vector<std::thread> threads;

        for (size_t i = 0; i < played.size(); ++i)
            threads.emplace_back ([&, i] { played[i] = playInTurn (patch, turns); });

        for (auto& thread : threads)
            thread.join();

        return played;
    }

    bool isSilent (const juce::AudioBuffer<float>& audio)
    {
        return audio.getMagnitude (0, audio.getNumSamples()) == 0.0f;
    }
}

//==============================================================================
struct LibraryCase
{
    std::string name;       // of the case
    juce::String patch;     // in tests/libraries
};

void PrintTo (const LibraryCase& libraryCase, std::ostream* stream)
{
    *stream << libraryCase.patch;
}

class LibraryInstanceTest  : public testing::TestWithParam<LibraryCase>
{
protected:
    void TearDown() override  { folder.deleteRecursively(); }

    // Debian's Pd plays a copy beside copies of the fixtures' abstractions and files.
    juce::AudioBuffer<float> renderWithDebiansPd (const juce::String& patch)
    {
        EXPECT_TRUE (getLibraryFixtures().copyDirectoryTo (folder));
        return renderWithPdBatch (folder.getChildFile (patch), numSamples, folder);
    }

    const juce::File folder = makeTemporaryFolder ("tarvelin-library-instances");
};

TEST_P (LibraryInstanceTest, EveryInstancePlaysWhatOneAloneAndDebiansPdPlay)
{
    const auto patch = getLibraryFixtures().getChildFile (GetParam().patch);
    const auto alone = playAtOnce (patch, 1).front();
    EXPECT_FALSE (isSilent (alone.audio));
    EXPECT_EQ (alone.prints, std::vector<std::string> {});

    const auto debians = renderWithDebiansPd (GetParam().patch);
    ASSERT_EQ (debians.getNumSamples(), numSamples) << "Debian's pd with its library packages could not play the patch";
    expectSameRender (alone.audio, debians);

    for (const int numInstances : { 2, 3 })
    {
        const auto played = playAtOnce (patch, numInstances);

        for (size_t i = 0; i < played.size(); ++i)
        {
            SCOPED_TRACE ("instance " + std::to_string (i + 1) + " of " + std::to_string (numInstances));
            EXPECT_EQ (played[i].prints, alone.prints);
            expectSameRender (played[i].audio, alone.audio);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Libraries, LibraryInstanceTest, testing::Values (
    LibraryCase { "cyclone_filters", "Cyclone-filters.pd" },
    LibraryCase { "cyclone_filter_modes", "Cyclone-filter-modes.pd" },
    LibraryCase { "cyclone_smoothers", "Cyclone-smoothers.pd" },
    LibraryCase { "cyclone_zl", "Cyclone-zl.pd" },
    LibraryCase { "cyclone_zl_stream", "Cyclone-zl-stream.pd" },
    LibraryCase { "cyclone_counter_scale", "Cyclone-counter-scale.pd" },
    LibraryCase { "cyclone_operators", "Cyclone-operators.pd" },
    LibraryCase { "cyclone_prefixed", "Cyclone-prefixed.pd" },
    LibraryCase { "cyclone_symbols", "Cyclone-symbols.pd" },
    LibraryCase { "cyclone_universal", "Cyclone-universal.pd" },
    LibraryCase { "cyclone_grab", "Cyclone-grab.pd" },
    LibraryCase { "cyclone_random", "Cyclone-random.pd" },
    LibraryCase { "cyclone_coll_file", "Cyclone-coll.pd" },
    LibraryCase { "cyclone_coll_steps", "Cyclone-coll-steps.pd" },
    LibraryCase { "cyclone_embedded", "Cyclone-embed.pd" },
    LibraryCase { "zexy_z_limiter", "Zexy-z-limiter.pd" },
    LibraryCase { "zexy_abstractions", "Zexy-abstractions.pd" },
    LibraryCase { "zexy_random", "Zexy-random.pd" },
    LibraryCase { "iemlib_filters", "Iemlib-filters.pd" },
    LibraryCase { "iemlib_abstractions", "Iemlib-abstractions.pd" },
    LibraryCase { "iemlib_random", "Iemlib-random.pd" },
    LibraryCase { "list_abs", "List-abs.pd" }), nameOf<LibraryCase>);
