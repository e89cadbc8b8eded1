// The audio thread must not touch the heap once it runs: every call of the
// allocator that it makes inside processBlock is counted.

#include "EditorEvents.h"
#include "HeapLog.h"
#include "HostBlockPlayer.h"
#include "LockLog.h"
#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

/*  Realtime.pd plays an oscillator at the level of parameter 1 over its input,
    echoes each note an octave up and sends parameter 1, the tempo and the
    position out as controllers 22, 20 and 21. On every block, with parameter
    3 it sends the plug-in an unknown message, with parameter 4 it sets
    parameter 2, and parameter 5 goes into a [list append]. It answers a save
    with one list.
*/
class RealtimeFixture : public ProcessorFixture
{
protected:
    static constexpr auto configuration = "midiin 1\nmidiout 1\nplayhead 1\n"
                                          "param -name Gain -default 0.5\nparam -name Mode -list a/b\n";

    // The first blocks may size what they use for good.
    static constexpr int warmUpBlocks = 10;

    // The player lets go of the processor before it goes.
    void TearDown() override
    {
        player.reset();
        ProcessorFixture::TearDown();
    }

    // With switchBypass, every third block is bypassed.
    HeapLog playCounting (const std::string& moreConfiguration, int blockSize, int notesPerBlock = 1, bool switchBypass = false)
    {
        auto& p = load (configuration + moreConfiguration, "Realtime.pd");
        p.prepareToPlay (48000, blockSize);
        player = std::make_unique<HostBlockPlayer> (p, blockSize, notesPerBlock);
        HeapLog whileRunning;

        for (int block = 0; block < 200; ++block)
        {
            player->prepareNextBlock();
            player->processUnderLock ([&] (auto& buffer, auto& midi)
            {
                if (block >= warmUpBlocks)
                {
                    locksWhileRunning.startWatching();
                    whileRunning.startWatching();
                }

                if (switchBypass && block % 3 == 0)
                    p.processBlockBypassed (buffer, midi);
                else
                    p.processBlock (buffer, midi);

                whileRunning.stopWatching();
                locksWhileRunning.stopWatching();
            });
        }

        return whileRunning;
    }

    std::vector<std::pair<int, int>> lastBlockMidi() const
    {
        std::vector<std::pair<int, int>> events;

        for (const auto metadata : player->getMidi())
        {
            const auto message = metadata.getMessage();
            events.emplace_back (message.isNoteOn() ? 0x90 : message.isController() ? 0xb0 : -1,
                                 message.isNoteOn() ? message.getNoteNumber() : message.getControllerNumber());
        }

        return events;
    }

    std::unique_ptr<HostBlockPlayer> player;
    LockLog locksWhileRunning;
};

//==============================================================================
using Events = std::vector<std::pair<int, int>>;

struct RealtimeCase
{
    std::string name;
    int blockSize;
    Events lastBlockMidi;   // sorted
};

class RealtimeBlocks : public RealtimeFixture, public testing::WithParamInterface<RealtimeCase> {};

TEST_P (RealtimeBlocks, AllocateNothingOnceRunning)
{
    const auto heap = playCounting ({}, GetParam().blockSize);

    EXPECT_EQ (heap.getNumAllocations(), 0);
    EXPECT_EQ (heap.getNumReleases(), 0);
    EXPECT_EQ (takeErrors(), std::vector<std::string>());

    auto midi = lastBlockMidi();
    std::sort (midi.begin(), midi.end());
    EXPECT_EQ (midi, GetParam().lastBlockMidi);
}

// The last block's note comes back an octave up, with the controllers its
// block sent: 22 for the parameters, 20 and 21 for the transport at each of
// its ticks (two of the last block of 100, eight of one of 512). Blocks of one
// sample are late by 63: the last one returns the note of block 136, and
// since it starts no tick, no controllers.
static Events withTransportTicks (Events events, int ticks)
{
    for (int tick = 0; tick < ticks; ++tick)
        events.insert (events.end(), { { 0xb0, 20 }, { 0xb0, 21 } });

    events.push_back ({ 0xb0, 22 });
    std::sort (events.begin(), events.end());
    return events;
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, RealtimeBlocks, testing::Values (
    RealtimeCase { "Of1",   1,   { { 0x90, 60 + 136 % 12 + 12 } } },
    RealtimeCase { "Of64",  64,  withTransportTicks ({ { 0x90, 60 + 199 % 12 + 12 } }, 1) },
    RealtimeCase { "Of100", 100, withTransportTicks ({ { 0x90, 60 + 199 % 12 + 12 } }, 2) },
    RealtimeCase { "Of512", 512, withTransportTicks ({ { 0x90, 60 + 199 % 12 + 12 } }, 8) }),
    nameOf<RealtimeCase>);

// Each note waits for its tick and its echo for its sample, in room set aside
// at preparation; the engine's own locks are the only ones taken.
TEST_F (RealtimeFixture, AHundredNotesABlockAllocateNothingAndTakeOnlyTheEnginesLocks)
{
    const auto heap = playCounting ({}, 1000, 100);

    EXPECT_EQ (heap.getNumAllocations(), 0);
    EXPECT_EQ (heap.getNumReleases(), 0);
    EXPECT_EQ (takeErrors(), std::vector<std::string>());

    const auto engineLocks = LockLog::locksTakenBy ([this] { const auto scope = processor->makeCurrent(); sys_lock(); sys_unlock(); });
    ASSERT_FALSE (engineLocks.empty());
    for (const auto& lock : locksWhileRunning.getTaken())
        EXPECT_EQ (engineLocks.count (lock.address), 1u) << "a lock at " << lock.address << " taken " << lock.numTakings() << " times";
}

// The patch sets parameter 2 on every block: each message to the plug-in reuses the room of one before.
TEST_F (RealtimeFixture, TalkingToThePluginAllocatesNothingOnceRunning)
{
    const auto heap = playCounting ("param -name Complain -default 0\nparam -name Follow -default 1\n", 64);

    EXPECT_EQ (heap.getNumAllocations(), 0);
    EXPECT_EQ (heap.getNumReleases(), 0);
    EXPECT_EQ (processor->getParameters()[1]->getValue(), 1.0f);
    EXPECT_EQ (takeErrors(), std::vector<std::string>());
}

// The bypassed blocks delay the audio in lines sized when the plug-in is prepared.
TEST_F (RealtimeFixture, SwitchingBypassWithALatencyAllocatesNothingOnceRunning)
{
    const auto heap = playCounting ("latency 2000\n", 100, 1, true);

    EXPECT_EQ (heap.getNumAllocations(), 0);
    EXPECT_EQ (heap.getNumReleases(), 0);
    EXPECT_EQ (takeErrors(), std::vector<std::string>());
}

//==============================================================================
// What a block finds wrong in the host's calls is raised there and told in
// the console off the audio thread, which allocates nothing for it.
struct BlockFaultCase
{
    std::string name;
    int numChannels;      // of the faulty block, for a plug-in of 2 in and 2 out
    int numNotes;         // all at one sample
    int noteSample;
    bool released;        // the block comes after releaseResources()
    std::string error;
};

void PrintTo (const BlockFaultCase& c, std::ostream* os) { *os << c.name; }

class BlockFaults : public RealtimeFixture, public testing::WithParamInterface<BlockFaultCase>
{
protected:
    const juce::ScopedJuceInitialiser_GUI messageThread;
};

TEST_P (BlockFaults, AreToldOffTheAudioThreadWhichAllocatesNothing)
{
    const auto& faulty = GetParam();
    auto& p = load ("midiin 1\nparam -name Gain -default 0.5\nparam -name Mode -list a/b\n", "Realtime.pd");
    p.prepareToPlay (48000, 64);
    player = std::make_unique<HostBlockPlayer> (p, 64);

    for (int block = 0; block < warmUpBlocks; ++block)
        player->playBlock();

    if (faulty.released)
        p.releaseResources();

    juce::AudioBuffer<float> buffer (faulty.numChannels, 64);
    buffer.clear();
    juce::MidiBuffer midi;

    for (int i = 0; i < faulty.numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), faulty.noteSample);

    takeConsole();
    HeapLog heap;

    {
        const juce::ScopedLock lock (p.getCallbackLock());
        heap.startWatching();
        p.processBlock (buffer, midi);
        heap.stopWatching();
    }

    EXPECT_EQ (heap.getNumAllocations(), 0);
    EXPECT_EQ (heap.getNumReleases(), 0);
    EXPECT_EQ (p.getNumberOfMessages (TarvelinConsoleLevel::error), 0u) << "told on the audio thread";
    EXPECT_TRUE (runUntil ([&p] { return p.getNumberOfMessages (TarvelinConsoleLevel::error) > 0; }));
    EXPECT_EQ (takeErrors(), std::vector<std::string> { faulty.error });
}

INSTANTIATE_TEST_SUITE_P (Host, BlockFaults, testing::Values (
    BlockFaultCase { "MisplacedMidi", 2, 1, -5, false,
                     "tarvelin MIDI event at sample -5 of a block of 64 samples: it is played at sample 0." },
    BlockFaultCase { "FullMidiStore", 2, pd::MidiScheduler::storeCapacity + 100, 32, false,
                     "tarvelin more than 4096 MIDI events wait for their ticks: the oldest reach the patch early." },
    BlockFaultCase { "MissingChannels", 1, 0, 0, false,
                     "tarvelin audio block of 1 channels for 2 input and 2 output channels: "
                     "the missing inputs are silent and the missing outputs are lost." },
    BlockFaultCase { "Unprepared", 2, 0, 0, true,
                     "tarvelin audio block before prepareToPlay: the output is silent until the host prepares the plug-in." }),
    nameOf<BlockFaultCase>);

//==============================================================================
// The counting sees what a patch allocates, through the plug-in or inside the engine.
struct AllocatingCase
{
    std::string name;
    std::string moreConfiguration;
};

class AllocatingPatch : public RealtimeFixture, public testing::WithParamInterface<AllocatingCase> {};

TEST_P (AllocatingPatch, IsCounted)
{
    EXPECT_GT (playCounting (GetParam().moreConfiguration, 64).getNumAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, AllocatingPatch, testing::Values (
    // An unknown message to "tarvelin" on every block: logged, in C++.
    AllocatingCase { "LoggingToTheConsole", "param -name Complain -default 1\n" },
    // A [list append] that stores a list on every block: the engine's own allocation, in C.
    AllocatingCase { "StoringLists", "param -name Complain -default 0\nparam -name Follow -default 0\n"
                                     "param -name Store -default 1\n" }),
    nameOf<AllocatingCase>);

//==============================================================================
/*  A patch opened again goes in at the start of a block: that block and the
    ones after it allocate nothing and take only the new engine's locks. The
    loading and the closing are the message thread's; the old patch's save
    is served by a block as a host's save is.
*/
TEST_F (RealtimeFixture, SwappingInAReloadedPatchAllocatesNothing)
{
    auto& p = load (configuration, "Realtime.pd");
    p.prepareToPlay (48000, 64);
    player = std::make_unique<HostBlockPlayer> (p, 64);

    for (int block = 0; block < warmUpBlocks; ++block)
        player->playBlock();

    takeConsole();
    std::atomic<bool> reloaded { false };
    std::thread messageThread ([&] { p.reloadPatch(); reloaded = true; });
    bool swapped = false;

    // A reload that failed would never swap.
    for (int blocksAfter = 0; blocksAfter < warmUpBlocks && ! (reloaded && ! swapped);)
    {
        const auto* snapshotBefore = &p.getGuiSnapshot();
        HeapLog heap;
        LockLog locks;
        player->prepareNextBlock();
        player->processUnderLock ([&] (auto& buffer, auto& midi)
        {
            locks.startWatching();
            heap.startWatching();
            p.processBlock (buffer, midi);
            heap.stopWatching();
            locks.stopWatching();
        });

        swapped = swapped || snapshotBefore != &p.getGuiSnapshot();

        // The host's gap between blocks: Pd's lock comes free for the loading.
        std::this_thread::sleep_for (std::chrono::microseconds (200));

        if (! swapped)
            continue;

        EXPECT_EQ (heap.getNumAllocations(), 0) << "block " << blocksAfter << " from the swap";
        EXPECT_EQ (heap.getNumReleases(), 0) << "block " << blocksAfter << " from the swap";
        const auto engineLocks = LockLog::locksTakenBy ([&p] { const auto scope = p.makeCurrent(); sys_lock(); sys_unlock(); });

        for (const auto& lock : locks.getTaken())
            EXPECT_EQ (engineLocks.count (lock.address), 1u) << "a lock at " << lock.address << " taken " << lock.numTakings() << " times";

        blocksAfter += reloaded ? 1 : 0;
    }

    messageThread.join();
    EXPECT_TRUE (swapped);
    EXPECT_EQ (takePrinted(), std::vector<std::string> { "Probe: reloaded" });
}
