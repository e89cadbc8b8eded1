// While the editor and its console window queue values as fast as they can on
// the message thread, processBlock takes no lock of the plug-in but the
// engine's own; the console's mutex only for a message of the patch that is
// logged, and never JUCE's lock of a parameter, even when the patch sets one
// (the host hears of it on the message thread). Every
// lock the audio thread takes is logged by its address, and so is every call
// of the allocator.

#include "EditorFrameFixture.h"
#include "EditorTraffic.h"
#include "HeapLog.h"
#include "HostBlockPlayer.h"
#include "LockLog.h"
#include "NamedCases.h"

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace
{
    using Addresses = std::set<const void*>;
    using Takings = std::map<const void*, long>;

    long takingsOf (const LockLog& log, const Addresses& locks)
    {
        long sum = 0;

        for (const auto* address : locks)
            sum += log.get (address).numTakings();

        return sum;
    }

    Takings takingsOutside (const LockLog& log, const Addresses& allowed)
    {
        Takings outside;

        for (const auto& lock : log.getTaken())
            if (allowed.count (lock.address) == 0)
                outside[lock.address] = lock.numTakings() + lock[LockLog::conditionWait];

        return outside;
    }
}

//==============================================================================
struct LockCase
{
    std::string name;
    std::string moreConfiguration;
    long consoleLocksPerBlock;
    long parameterLocksPerBlock;
};

/*  Realtime.pd reacts to the transport, before the block dispatches the
    patch's messages: with parameter 3 it sends the plug-in an unknown message,
    with parameter 4 it sets parameter 2. Its GUI objects, keys, program and
    "gui" receivers give the editor's traffic something to do.
*/
class AudioThreadLocks : public EditorFrameFixture, public testing::WithParamInterface<LockCase>
{
protected:
    static constexpr auto configuration = "midiin 1\nmidiout 1\nplayhead 1\nkey 1\nprogram one\nprogram two\n"
                                          "param -name Gain -default 0.5\nparam -name Mode -list a/b\n";
    static constexpr int blockSize = 64;
    static constexpr int numBlocks = 1000;

    void SetUp() override
    {
        EditorFrameFixture::SetUp();
        auto& p = load (configuration + GetParam().moreConfiguration, "Realtime.pd");
        p.prepareToPlay (48000, blockSize);
        player = std::make_unique<HostBlockPlayer> (p, blockSize);
        traffic = std::make_unique<EditorTraffic> (p, open());

        engineLocks = LockLog::locksTakenBy ([&p] { const auto scope = p.makeCurrent(); sys_lock(); sys_unlock(); });
        consoleLock = LockLog::locksTakenBy ([&p] { p.getNumberOfMessages (TarvelinConsoleLevel::all); });
        parameterLock = LockLog::locksTakenBy ([&p] { p.getParameters()[1]->setValueNotifyingHost (1.0f); });

        /*  Pd makes an object's entry in its GUI queue the first time the
            object changes, once: two rounds of traffic, delivered before
            anything is watched, make them all. A block delivers 64 records.
        */
        for (int round = 0; round < 2; ++round)
        {
            traffic->playRound();

            for (int block = 0; block < 16; ++block)
                player->playBlock();
        }

        // The parameters reach the patch at the end of a block: from the second on, it reacts.
        for (int block = 0; block < 2; ++block)
            player->playBlock();
    }

    void TearDown() override
    {
        traffic.reset();
        player.reset();
        EditorFrameFixture::TearDown();
    }

    void playWatched (LockLog& locks, HeapLog& heap)
    {
        player->prepareNextBlock();
        player->processUnderLock ([&] (auto& buffer, auto& midi)
        {
            locks.startWatching();
            heap.startWatching();
            processor->processBlock (buffer, midi);
            heap.stopWatching();
            locks.stopWatching();
        });
    }

    /*  The audio thread plays its blocks while this thread, the message thread,
        plays the editor's traffic. Before its first block the audio thread
        holds the callback lock through a whole round, which the pump then
        cannot deliver: that block delivers it.
    */
    void playUnderTraffic()
    {
        std::atomic<long> rounds { 0 };
        std::atomic<bool> done { false };

        std::thread audio ([&]
        {
            player->prepareNextBlock();
            player->processUnderLock ([&] (auto& buffer, auto& midi)
            {
                for (const auto start = rounds.load(); rounds.load() < start + 2;)
                    std::this_thread::yield();

                heldBlock.startWatching();
                processor->processBlock (buffer, midi);
                heldBlock.stopWatching();
            });

            for (int block = 1; block < numBlocks; ++block)
                playWatched (laterBlocks, laterHeap);

            done = true;
        });

        while (! done)
        {
            traffic->playRound();
            ++rounds;
        }

        audio.join();
    }

    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<HostBlockPlayer> player;
    std::unique_ptr<EditorTraffic> traffic;
    Addresses engineLocks, consoleLock, parameterLock;
    LockLog quietBlock, heldBlock, laterBlocks;
    HeapLog quietHeap, laterHeap;
};

TEST_P (AudioThreadLocks, AreTheEnginesAndThoseThePatchsMessagesNeed)
{
    // The engine's lock is a mutex of the instance and a read lock shared by all.
    ASSERT_EQ (engineLocks.size(), 2u);
    ASSERT_EQ (consoleLock.size(), 1u);
    ASSERT_EQ (parameterLock.size(), 1u);

    playWatched (quietBlock, quietHeap);
    playUnderTraffic();

    // The audio thread delivered what the editor had queued.
    EXPECT_GT (takingsOf (heldBlock, engineLocks), takingsOf (quietBlock, engineLocks));
    EXPECT_GE (traffic->getNumRounds(), 2);

    Addresses allowed = engineLocks;
    allowed.insert (consoleLock.begin(), consoleLock.end());
    allowed.insert (parameterLock.begin(), parameterLock.end());

    for (const auto* log : { &quietBlock, &heldBlock, &laterBlocks })
    {
        EXPECT_FALSE (log->overflowed());
        EXPECT_EQ (takingsOutside (*log, allowed), Takings());
    }

    const auto& expected = GetParam();
    EXPECT_EQ (takingsOf (laterBlocks, consoleLock), expected.consoleLocksPerBlock * (numBlocks - 1));
    EXPECT_EQ (takingsOf (laterBlocks, parameterLock), expected.parameterLocksPerBlock * (numBlocks - 1));

    /*  Only a logged message's text is made on the audio thread: delivering
        the editor's records allocates nothing. They are not freed there
        either, as long as the room kept for used records holds them all; a
        larger burst frees the rest where it is delivered, so releases are not
        counted here.
    */
    const bool logs = expected.consoleLocksPerBlock > 0;
    EXPECT_EQ (laterHeap.getNumAllocations() > 0, logs);
    EXPECT_EQ (quietHeap.getNumAllocations() > 0, logs);
}

INSTANTIATE_TEST_SUITE_P (Patches, AudioThreadLocks, testing::Values (
    LockCase { "QuietTowardsThePlugin", "", 0, 0 },
    // Every unknown message is logged, on the thread that dispatches it.
    LockCase { "SendingAnUnknownMessage", "param -name Complain -default 1\n", 1, 0 },
    // The host hears of the change on the message thread: the audio thread only queues it.
    LockCase { "SettingAParameter", "param -name Complain -default 0\nparam -name Follow -default 1\n", 0, 0 }),
    nameOf<LockCase>);

//==============================================================================
/*  Slow.pd works a long while on every value of its slider and toggle. The
    editor plays them on this thread as fast as it can while the audio thread
    plays its blocks: no block waits for the callback lock or the engine's,
    since the work the editor queues is done by the blocks themselves.
*/
class SlowPatchUnderTheEditor : public EditorFrameFixture
{
protected:
    static constexpr int blockSize = 64;
    static constexpr int numBlocks = 50;

    const juce::ScopedJuceInitialiser_GUI runtime;
};

TEST_F (SlowPatchUnderTheEditor, NeverMakesABlockWait)
{
    auto& p = load ("", "Slow.pd");
    p.prepareToPlay (48000, blockSize);
    HostBlockPlayer player (p, blockSize);
    EditorTraffic traffic (p, open());
    const auto callbackLock = LockLog::locksTakenBy ([&p] { const juce::ScopedLock lock (p.getCallbackLock()); });
    const auto engineLocks = LockLog::locksTakenBy ([&p] { const auto scope = p.makeCurrent(); sys_lock(); sys_unlock(); });
    std::atomic<long> rounds { 0 };
    std::atomic<bool> done { false };
    LockLog blocks;

    std::thread audio ([&]
    {
        // The editor's traffic has begun before the first block.
        while (rounds == 0)
            std::this_thread::yield();

        for (int block = 0; block < numBlocks; ++block)
        {
            player.prepareNextBlock();
            blocks.startWatching();
            player.processUnderLock ([&p] (auto& buffer, auto& midi) { p.processBlock (buffer, midi); });
            blocks.stopWatching();
        }

        done = true;
    });

    while (! done)
    {
        traffic.playRound();
        ++rounds;
    }

    audio.join();
    p.releaseResources();

    EXPECT_FALSE (blocks.overflowed());

    for (const auto* lock : { &callbackLock, &engineLocks })
        for (const auto* address : *lock)
            EXPECT_EQ (blocks.get (address).waits, 0);
}
