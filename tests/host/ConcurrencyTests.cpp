// Real threads on real engines: what the host's other threads, the editor and
// the console do while the audio thread runs blocks. The ThreadSanitizer build
// runs these (ctest -L concurrency).

#include "AudioRunning.h"
#include "NamedCases.h"
#include "ProcessorFixture.h"
#include "RunAtOnce.h"

#include <editor/TarvelinEditor.h>
#include <m_pd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    bool startsWith (const std::string& text, const std::string& prefix)
    {
        return text.rfind (prefix, 0) == 0;
    }

    Lines linesStartingWith (const Lines& lines, const std::string& prefix)
    {
        Lines found;
        std::copy_if (lines.begin(), lines.end(), std::back_inserter (found),
                      [&] (const auto& line) { return startsWith (line, prefix); });
        return found;
    }

    constexpr int numThreads = 4;
    constexpr int rounds = 50;
}

/*  A case: what each of the threads does to the processor while blocks run,
    and what the patch must have printed for that thread once all is done.
*/
struct ConcurrencyCase
{
    std::string name;
    std::string configuration;
    std::function<void (TarvelinAudioProcessor&, int thread)> work;
    std::function<void (const Lines& printed, int thread)> check;
};

class ConcurrentWork : public ProcessorFixture, public testing::WithParamInterface<ConcurrencyCase>
{
protected:
    // The message thread reads the console all along, as the editor's does.
    Lines runWhileReadingTheConsole (TarvelinAudioProcessor& p)
    {
        Lines printed;
        std::atomic<bool> done { false };
        const AudioRunning audio (p);

        std::thread host ([&]
        {
            runAtOnce (numThreads, [&] (int thread) { GetParam().work (p, thread); });
            done = true;
        });

        while (! done)
            append (printed, takePrinted());

        host.join();

        // Enough blocks to take in whatever was still queued, 64 records a block.
        for (const auto blocks = audio.getNumBlocks(); audio.getNumBlocks() < blocks + 2 + numThreads * rounds / 64;)
            append (printed, takePrinted());

        append (printed, takePrinted());
        return printed;
    }

    static void append (Lines& lines, const Lines& more)
    {
        lines.insert (lines.end(), more.begin(), more.end());
    }
};

TEST_P (ConcurrentWork, EveryThreadsWorkReachesThePatch)
{
    auto& p = load (GetParam().configuration);
    takeConsole();
    const auto printed = runWhileReadingTheConsole (p);

    for (int thread = 0; thread < numThreads; ++thread)
        GetParam().check (printed, thread);
}

namespace
{
    std::string tagOf (int thread)  { return "t" + std::to_string (thread); }

    Lines queuedLinesOf (int thread)
    {
        Lines lines;
        for (int i = 0; i < rounds; ++i)
            lines.push_back ("print: " + tagOf (thread) + " " + std::to_string (i));
        return lines;
    }

    // As the editor and the host queue messages: each thread's arrive in its order.
    void queueMessages (TarvelinAudioProcessor& p, int thread)
    {
        for (int i = 0; i < rounds; ++i)
            p.enqueueMessages ("print", tagOf (thread), { pd::Atom ((float) i) });
    }

    void checkQueuedMessages (const Lines& printed, int thread)
    {
        EXPECT_EQ (linesStartingWith (printed, "print: " + tagOf (thread) + " "), queuedLinesOf (thread));
    }

    float lastValueOf (int thread)  { return (float) (thread + 1) / numThreads; }

    // The host automates one parameter per thread; blocks read them all.
    void automateParameter (TarvelinAudioProcessor& p, int thread)
    {
        auto* parameter = p.getParameters()[thread];
        for (int i = 0; i <= rounds; ++i)
            parameter->setValueNotifyingHost (lastValueOf (thread) * (float) i / rounds);
    }

    // Blocks may skip values, never go back, and end with the last one.
    void checkAutomation (const Lines& printed, int thread)
    {
        const auto lines = linesStartingWith (printed, "param: " + std::to_string (thread + 1) + " ");
        ASSERT_FALSE (lines.empty());

        std::vector<float> values;
        for (const auto& line : lines)
            values.push_back (std::stof (line.substr (line.rfind (' ') + 1)));

        EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
        EXPECT_FLOAT_EQ (values.back(), lastValueOf (thread));
    }

    // The first thread saves and restores the state, as a host's saving
    // thread does; the others queue messages, as the editor does.
    void saveOrQueue (TarvelinAudioProcessor& p, int thread)
    {
        if (thread != 0)
            return queueMessages (p, thread);

        for (int i = 0; i < rounds; ++i)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            p.setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    void checkSavedOrQueued (const Lines& printed, int thread)
    {
        if (thread != 0)
            return checkQueuedMessages (printed, thread);

        Lines restored;
        for (int i = 0; i < rounds; ++i)
            restored.insert (restored.end(), { "load: 1 2", "load: symbol foo" });

        EXPECT_EQ (linesStartingWith (printed, "load: "), restored);
    }

    // Every thread saves and restores, as hosts with several saving threads do.
    void saveAndRestore (TarvelinAudioProcessor& p, int)
    {
        for (int i = 0; i < rounds; ++i)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            p.setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    // Each restore gives the patch its two lists together, whoever restores.
    void checkEveryRestore (const Lines& printed, int thread)
    {
        if (thread != 0)
            return;

        Lines restored;
        for (int i = 0; i < numThreads * rounds; ++i)
            restored.insert (restored.end(), { "load: 1 2", "load: symbol foo" });

        EXPECT_EQ (linesStartingWith (printed, "load: "), restored);
    }

    // The host chooses programs on one thread while the others queue messages.
    void chooseProgramOrQueue (TarvelinAudioProcessor& p, int thread)
    {
        if (thread != 0)
            return queueMessages (p, thread);

        for (int i = 0; i < rounds; ++i)
            p.setCurrentProgram (i % 3);
    }

    void checkProgramsOrQueued (const Lines& printed, int thread)
    {
        if (thread != 0)
            return checkQueuedMessages (printed, thread);

        Lines chosen;
        for (int i = 0; i < rounds; ++i)
            chosen.push_back ("program: " + std::to_string (i % 3 + 1));

        EXPECT_EQ (linesStartingWith (printed, "program: "), chosen);
    }

    // One thread saves and restores, another chooses programs, the others queue.
    void saveChooseOrQueue (TarvelinAudioProcessor& p, int thread)
    {
        if (thread == 1)
            return chooseProgramOrQueue (p, 0);

        saveOrQueue (p, thread);
    }

    void checkSavedChosenOrQueued (const Lines& printed, int thread)
    {
        if (thread == 1)
            return checkProgramsOrQueued (printed, 0);

        checkSavedOrQueued (printed, thread);
    }

    // The host activates the plug-in again and again on one thread while the
    // editor floods on the others: its values, and its reads of what it shows.
    void activateOrFlood (TarvelinAudioProcessor& p, int thread)
    {
        if (thread != 0)
        {
            // One thread reads, as the editor does on the message thread.
            for (int i = 0; i < rounds; ++i)
            {
                p.enqueueMessages ("print", tagOf (thread), { pd::Atom ((float) i) });

                if (thread == 1)
                    p.refreshGuiSnapshot();
            }

            return;
        }

        for (int i = 0; i < rounds; ++i)
        {
            p.releaseResources();
            p.prepareToPlay (48000.0, 64);
        }
    }

    // Every activation told the patch its channels; every value arrived in its order.
    void checkActivatedOrFlooded (const Lines& printed, int thread)
    {
        if (thread != 0)
            return checkQueuedMessages (printed, thread);

        EXPECT_EQ (linesStartingWith (printed, "channels: inputs").size(), (size_t) rounds + 1);
    }

    const auto threePrograms = "program one\nprogram two\nprogram three\n";
    const auto fourParameters = "param -name A\nparam -name B\nparam -name C\nparam -name D\n";
}

INSTANTIATE_TEST_SUITE_P (Concurrency, ConcurrentWork, testing::Values (
    ConcurrencyCase { "MessagesQueuedOnSeveralThreads", "", queueMessages, checkQueuedMessages },
    ConcurrencyCase { "ParametersWrittenWhileBlocksReadThem", fourParameters, automateParameter, checkAutomation },
    ConcurrencyCase { "StateSavedAndRestoredWhileMessagesAreQueued", "", saveOrQueue, checkSavedOrQueued },
    ConcurrencyCase { "StateSavedAndRestoredOnSeveralThreads", "", saveAndRestore, checkEveryRestore },
    ConcurrencyCase { "ProgramsChosenWhileMessagesAreQueued", threePrograms, chooseProgramOrQueue, checkProgramsOrQueued },
    ConcurrencyCase { "ProgramsChosenWhileTheStateIsSaved", threePrograms, saveChooseOrQueue, checkSavedChosenOrQueued },
    ConcurrencyCase { "ActivatedWhileTheEditorFloods", "", activateOrFlood, checkActivatedOrFlooded }),
    nameOf<ConcurrencyCase>);

//==============================================================================
/*  While blocks run, the state is saved by the audio thread at the start of a
    block, and the patch's answers are handled there: what the host gets is
    what it would get with the blocks stopped.
*/
class StateSavedWhileBlocksRun : public ProcessorFixture
{
protected:
    class AnswerWatcher : public TarvelinAudioProcessor
    {
    public:
        using TarvelinAudioProcessor::TarvelinAudioProcessor;

        void receiveMessage (const std::string& destination, const std::string& selector,
                             const std::vector<pd::Atom>& list) override
        {
            if (selector == "save")
                answeredHere = answeredHere && std::this_thread::get_id() == savingThread;

            TarvelinAudioProcessor::receiveMessage (destination, selector, list);
        }

        std::thread::id savingThread = std::this_thread::get_id();
        std::atomic<bool> answeredHere { true };
    };

    std::string save (TarvelinAudioProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        const auto state = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        return state != nullptr ? state->toString().toStdString() : "nothing";
    }
};

TEST_F (StateSavedWhileBlocksRun, EqualsTheStateSavedWhileStopped)
{
    load ("param -name A\nparam -name B -default 0.25\n");
    processor = std::make_unique<AnswerWatcher> (*environment);
    auto& p = static_cast<AnswerWatcher&> (*processor);
    p.openPatch();
    p.getParameters()[0]->setValueNotifyingHost (0.75f);

    const auto stopped = save (p);
    EXPECT_TRUE (p.answeredHere);

    {
        const AudioRunning audio (p);

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (save (p), stopped);

        EXPECT_FALSE (p.answeredHere);
    }

    EXPECT_NE (stopped.find ("foo"), std::string::npos);
}

//==============================================================================
// Each instance plays on a thread of its own; none hears another.
class ConcurrentInstances : public ProcessorFixture, public testing::WithParamInterface<int> {};

TEST_P (ConcurrentInstances, EachPlaysItsOwnInputDelayedByItsLatency)
{
    load ("");
    const int numInstances = GetParam();
    constexpr int blockSize = 100, numBlocks = 200;
    std::vector<std::unique_ptr<TarvelinAudioProcessor>> instances;
    std::vector<int> mismatches ((size_t) numInstances, 0);

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (std::make_unique<TarvelinAudioProcessor> (*environment));
        instances.back()->prepareToPlay (48000, blockSize);
    }

    runAtOnce (numInstances, [&] (int i)
    {
        auto& p = *instances[(size_t) i];
        const int latency = p.getLatencySamples();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto inputAt = [i] (int sample) { return (float) (i + 1) * 1000.0f + (float) sample; };

        for (int block = 0; block < numBlocks; ++block)
        {
            const int start = block * blockSize;
            for (int s = 0; s < blockSize; ++s)
                buffer.setSample (0, s, inputAt (start + s));

            const juce::ScopedLock lock (p.getCallbackLock());
            p.processBlock (buffer, midi);

            for (int s = 0; s < blockSize; ++s)
            {
                const int sample = start + s;
                const float expected = sample < latency ? 0.0f : inputAt (sample - latency);
                mismatches[(size_t) i] += buffer.getSample (0, s) != expected;
            }
        }
    });

    for (int i = 0; i < numInstances; ++i)
        EXPECT_EQ (mismatches[(size_t) i], 0) << "instance " << i;
}

INSTANTIATE_TEST_SUITE_P (Concurrency, ConcurrentInstances, testing::Values (2, 8));

//==============================================================================
// A host may restore states on one thread while it first prepares on another:
// whichever comes first, the patch that the preparation opens hears a state.
TEST_F (ProcessorFixture, StatesRestoredWhileTheFirstPreparationOpensThePatch)
{
    opensPatchAtOnce = false;
    auto& p = load ("");
    juce::MemoryBlock state;
    p.getStateInformation (state);
    takeConsole();

    std::thread host ([&]
    {
        for (int i = 0; i < rounds; ++i)
            p.setStateInformation (state.getData(), (int) state.getSize());
    });

    p.prepareToPlay (48000.0, 64);
    host.join();

    // Only the open patch prints: a state kept for it or one given to it since.
    Lines texts;

    for (const auto& [level, text] : takeConsole())
        texts.push_back (text);

    EXPECT_TRUE (p.hasPatch());
    EXPECT_FALSE (linesStartingWith (texts, "load: ").empty());
}

//==============================================================================
/*  The patch is opened again and again while blocks run, with the editor open
    and ticking on the message thread and the host saving, automating and
    queueing on a thread of its own: every reload goes in, the editor follows,
    and no engine instance is left behind.
*/
TEST_F (ProcessorFixture, ReloadedAgainAndAgainWhileBlocksRunLeavesNoEngineBehind)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& p = load ("param -name Level -default 0.5\nparam -name Other\n", "ReloadBefore.pd");
    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    auto& tarvelinEditor = dynamic_cast<TarvelinEditor&> (*editor);
    takeConsole();
    const int enginesBefore = pd_ninstances;
    std::atomic<bool> done { false };

    {
        const AudioRunning audio (p);

        std::thread host ([&]
        {
            for (int i = 0; ! done; ++i)
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
                p.getParameters()[0]->setValueNotifyingHost ((float) (i % 10) / 10.0f);
                p.enqueueMessages ("print", "host", { pd::Atom ((float) i) });
            }
        });

        for (int i = 0; i < rounds; ++i)
        {
            const auto patch = i % 2 == 0 ? "ReloadAfter.pd" : "ReloadBefore.pd";
            juce::File (TARVELIN_TEST_DIR "/processor/" + std::string (patch)).copyFileTo (folder.getChildFile ("Probe.pd"));
            p.reloadPatch();
            pd::Gui (p.getGuiSnapshot().getGuis().front()).setValue ((float) (i % 2));
            tarvelinEditor.timerCallback();
        }

        done = true;
        host.join();
    }

    EXPECT_EQ (pd_ninstances, enginesBefore);
    EXPECT_EQ (linesStartingWith (takePrinted(), "Probe: reloaded").size(), (size_t) rounds);
    EXPECT_EQ (takeErrors(), Lines());
}
