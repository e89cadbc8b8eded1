// A patch opened again while the plug-in runs: the new engine takes over at
// one block boundary, with the parameters' values and the patch's data, and
// a patch that can't be opened changes nothing.

#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <editor/PluginEditorObject.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
    using Texts = std::vector<std::string>;

    // ReloadBefore.pd plays 0.25 and saves "foo 42"; ReloadAfter.pd plays
    // parameter 1, prints what it loads, sets parameter 2 to 0.9 when it
    // loads and to 0.8 on "trigger".
    constexpr auto configuration = "param -name Level -default 0.5\nparam -name Other -default 0.1\n";

    bool contains (const Texts& texts, const std::string& text)
    {
        return std::find (texts.begin(), texts.end(), text) != texts.end();
    }

    // The stream sample at which the tick being gathered at some block start began.
    bool startsTheTickOfABlockStart (int streamSample, int blockSize)
    {
        for (int blockStart = 0; blockStart - blockStart % pd::BlockAdapter::tickSize <= streamSample; blockStart += blockSize)
            if (blockStart - blockStart % pd::BlockAdapter::tickSize == streamSample)
                return true;

        return false;
    }

    /*  Plays blocks of one size and keeps the first output channel: on the
        calling thread, or on a thread of its own as the host's audio thread,
        under the callback lock and only while processing isn't suspended.
    */
    class BlockRecorder
    {
    public:
        BlockRecorder (juce::AudioProcessor& processorToPlay, int blockSizeToUse)
            : processor (processorToPlay), blockSize (blockSizeToUse), buffer (2, blockSize) {}

        ~BlockRecorder()  { stopThread(); }

        void play (int count)
        {
            for (int i = 0; i < count; ++i)
                playOne();
        }

        // Between blocks it waits a little, as the host's audio thread waits
        // for its next buffer: Pd's lock then comes free for the loading.
        void startThread()
        {
            thread = std::thread ([this]
            {
                while (! stopping)
                {
                    playOne();
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                }
            });
        }

        void stopThread()
        {
            stopping = true;

            if (thread.joinable())
                thread.join();
        }

        void waitForMoreBlocks (int count)
        {
            for (const int target = numBlocks + count; numBlocks < target;)
                std::this_thread::yield();
        }

        const std::vector<float>& getOutput() const noexcept  { return output; }

    private:
        void playOne()
        {
            buffer.clear();
            midi.clear();
            {
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (processor.isSuspended())
                    return;

                processor.processBlock (buffer, midi);
            }

            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            ++numBlocks;
        }

        juce::AudioProcessor& processor;
        const int blockSize;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        std::vector<float> output;
        std::atomic<int> numBlocks { 0 };
        std::atomic<bool> stopping { false };
        std::thread thread;
    };

    constexpr int blocksEachSide = 20;
}

//==============================================================================
struct ReloadCase
{
    enum class When { inRealTime, offline, whileSuspended, beforeThePreparation };

    std::string name;
    When when;
    int blockSize;
};

class ReloadFixture : public ProcessorFixture
{
protected:
    TarvelinAudioProcessor& loadBefore()
    {
        auto& p = load (configuration, "ReloadBefore.pd");
        takeConsole();
        return p;
    }

    void replacePatch (const std::string& patchFile)
    {
        ASSERT_TRUE (juce::File (TARVELIN_TEST_DIR "/processor/" + patchFile).copyFileTo (folder.getChildFile ("Probe.pd")));
    }

    /*  Blocks on both sides of a reload made as the case says; the patch file
        changes just before. The first preparation opens the patch again at
        its rate: the file changes after it, but in the case of a reload
        before it.
    */
    std::vector<float> playAcrossReload (TarvelinAudioProcessor& p, const ReloadCase& reloadCase,
                                         const std::function<void()>& changePatchFile)
    {
        using When = ReloadCase::When;
        BlockRecorder recorder (p, reloadCase.blockSize);
        p.setNonRealtime (reloadCase.when == When::offline);

        const auto reload = [&]
        {
            changePatchFile();
            p.reloadPatch();
        };

        if (reloadCase.when == When::beforeThePreparation)
            reload();

        p.prepareToPlay (48000, reloadCase.blockSize);

        if (reloadCase.when == When::inRealTime)
        {
            recorder.startThread();
            recorder.waitForMoreBlocks (blocksEachSide);
            reload();
            recorder.waitForMoreBlocks (blocksEachSide);
            recorder.stopThread();
            return recorder.getOutput();
        }

        recorder.play (blocksEachSide);
        p.suspendProcessing (reloadCase.when == When::whileSuspended);

        if (reloadCase.when != When::beforeThePreparation)
            reload();

        p.suspendProcessing (false);
        recorder.play (blocksEachSide);
        return recorder.getOutput();
    }
};

class Reload : public ReloadFixture, public testing::WithParamInterface<ReloadCase> {};

/*  The adapter's silence, the old patch's 0.25 up to the stream's tick that
    the swap block's start falls in, then the new patch's parameter 1 (0.5),
    with nothing else between.
*/
TEST_P (Reload, SwitchesTheSoundAtOneBlockBoundaryWithTheValuesAndDataKept)
{
    auto& p = loadBefore();
    const auto output = playAcrossReload (p, GetParam(), [this] { replacePatch ("ReloadAfter.pd"); });
    const int delay = p.getLatencySamples();

    const auto firstNew = (int) std::distance (output.begin(), std::find (output.begin(), output.end(), 0.5f));
    ASSERT_LT (firstNew, (int) output.size());
    EXPECT_TRUE (startsTheTickOfABlockStart (firstNew - delay, GetParam().blockSize)) << firstNew;
    EXPECT_EQ (std::count (output.begin(), output.begin() + delay, 0.0f), delay);
    EXPECT_EQ (std::count (output.begin() + delay, output.begin() + firstNew, 0.25f), firstNew - delay);
    EXPECT_EQ (std::count (output.begin() + firstNew, output.end(), 0.5f), (long) output.size() - firstNew);

    EXPECT_EQ (delay, pd::BlockAdapter::delayForBlockSize (GetParam().blockSize));
    ASSERT_EQ (p.getParameters().size(), 2);
    EXPECT_EQ (p.getParameters()[0]->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (p.getParameters()[1]->getValue(), 0.1f);

    const auto printed = takePrinted();
    EXPECT_TRUE (contains (printed, "load: list foo 42")) << testing::PrintToString (printed);
    EXPECT_TRUE (contains (printed, "Probe: reloaded"));
    EXPECT_EQ (takeErrors(), Texts());
}

INSTANTIATE_TEST_SUITE_P (Cases, Reload, testing::Values (
    ReloadCase { "InRealTimeBlocksOf64", ReloadCase::When::inRealTime, 64 },
    ReloadCase { "InRealTimeBlocksOf100", ReloadCase::When::inRealTime, 100 },
    ReloadCase { "Offline", ReloadCase::When::offline, 100 },
    ReloadCase { "WhileSuspended", ReloadCase::When::whileSuspended, 32 },
    ReloadCase { "BeforeThePreparation", ReloadCase::When::beforeThePreparation, 64 }),
    nameOf<ReloadCase>);

//==============================================================================
struct BrokenPatchCase
{
    std::string name;
    std::optional<std::string> content;   // none: the file is gone
    std::string engineError;              // what Pd prints, in part
};

class BrokenPatch : public ReloadFixture, public testing::WithParamInterface<BrokenPatchCase> {};

TEST_P (BrokenPatch, KeepsTheOldSoundWithTheErrorInTheConsole)
{
    auto& p = loadBefore();
    const auto breakPatchFile = [this]
    {
        if (GetParam().content.has_value())
            writeFile ("Probe.pd", *GetParam().content);
        else
            EXPECT_TRUE (folder.getChildFile ("Probe.pd").deleteFile());
    };

    const auto output = playAcrossReload (p, { "", ReloadCase::When::inRealTime, 64 }, breakPatchFile);

    EXPECT_EQ (std::count (output.begin(), output.end(), 0.25f), (long) output.size());
    EXPECT_EQ (p.getLatencySamples(), 0);

    const auto console = takeConsole();
    const auto said = [&console] (const std::string& part)
    {
        return std::any_of (console.begin(), console.end(), [&part] (const auto& message) { return message.second.find (part) != std::string::npos; });
    };

    EXPECT_TRUE (said ("Probe: Probe.pd could not be opened: the patch running is kept"));
    EXPECT_TRUE (said (GetParam().engineError));
    EXPECT_FALSE (said ("Probe: reloaded"));
}

INSTANTIATE_TEST_SUITE_P (Cases, BrokenPatch, testing::Values (
    BrokenPatchCase { "Missing", std::nullopt, "Probe.pd" },
    BrokenPatchCase { "NotAPatch", "this is not a patch;\n", "this" },
    BrokenPatchCase { "Empty", "", "" }),
    nameOf<BrokenPatchCase>);

//==============================================================================
class ReloadedPatch : public ReloadFixture
{
protected:
    // Counts what the host is told of the parameters' values.
    struct HostValues : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override  { told.emplace_back (index, value); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> told;
    };
};

// What the new patch sets while it loads moves nothing; afterwards it sets parameters as any patch does.
TEST_F (ReloadedPatch, SetsParametersThroughTarvelinAsBefore)
{
    auto& p = loadBefore();
    HostValues host;
    p.addListener (&host);
    replacePatch ("ReloadAfter.pd");
    p.reloadPatch();

    EXPECT_FLOAT_EQ (p.getParameters()[1]->getValue(), 0.1f);
    EXPECT_TRUE (host.told.empty());

    p.enqueueMessages ("trigger", "bang", {});

    EXPECT_FLOAT_EQ (p.getParameters()[1]->getValue(), 0.8f);
    ASSERT_EQ (host.told.size(), 1u);
    EXPECT_EQ (host.told[0].first, 1);
    EXPECT_FLOAT_EQ (host.told[0].second, 0.8f);
    p.removeListener (&host);
}

// A patch that could not be opened at first runs once it is mended.
TEST_F (ReloadedPatch, MendedAfterAFailedStartRuns)
{
    writeFile ("Probe.txt", std::string (validHeader) + configuration);
    auto& p = loadFolder();
    ASSERT_FALSE (p.hasPatch());
    replacePatch ("ReloadAfter.pd");
    p.reloadPatch();

    EXPECT_TRUE (p.hasPatch());
    EXPECT_TRUE (contains (takePrinted(), "Probe: reloaded"));
}

// The open editor shows the new patch's objects and size; a value the old
// patch's objects were given afterwards never reaches the new patch.
TEST_F (ReloadedPatch, RebuildsTheEditorFromTheNewPatch)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& p = loadBefore();
    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    const auto countObjects = [&editor]
    {
        const auto& children = editor->getChildren();
        return std::count_if (children.begin(), children.end(), [] (auto* c) { return dynamic_cast<PluginEditorObject*> (c) != nullptr; });
    };

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 119, 100));
    EXPECT_EQ (countObjects(), 1);
    const auto oldToggle = p.getGuiSnapshot().getGuis().front();

    replacePatch ("ReloadAfter.pd");
    p.reloadPatch();

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 299, 199));
    EXPECT_EQ (countObjects(), 3);
    ASSERT_EQ (p.getGuiSnapshot().getGuis().size(), 3u);

    pd::Gui (oldToggle).setValue (1.0f);
    p.refreshGuiSnapshot();
    EXPECT_EQ (p.getGuiSnapshot().getShown (0).value, 0.0f);
    EXPECT_EQ (p.getGuiSnapshot().getGuis().front().getValue(), 0.0f);
}

// Host MIDI still waiting for its tick when the engines swap reaches the new
// patch in that tick: blocks of 32 samples fill a tick every other block.
TEST_F (ReloadedPatch, HostMidiWaitingForItsTickReachesTheNewPatch)
{
    auto& p = load ("midiin 1\n", "ReloadNotes.pd");
    p.setNonRealtime (true);
    p.prepareToPlay (48000, 32);
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    takeConsole();

    p.reloadPatch();
    midi.clear();
    p.processBlock (buffer, midi);

    EXPECT_EQ (takePrinted(), (Texts { "Probe: reloaded", "note: 60" }));
}
