// Many processors of one plug-in made and deleted on several threads at once,
// while others play on audio threads of their own and their states are saved
// and restored: the counts of live processors and engine instances come back,
// and every output is exactly what the patch makes of its input.
//
// JUCE's VST3 hosting wants its plug-ins made, prepared, saved, restored and
// deleted on the message thread (ModuleStressTests.cpp hosts them so); here
// the processors are made directly on several threads, as other hosts may.

#include "ProcessorFixture.h"
#include "ScalerPlayer.h"

#include <m_pd.h>

#include <atomic>

namespace
{
    constexpr int numCreators = 4, instancesPerCreator = 16, numPlayers = 4;
    constexpr int minimumStateRounds = 8;
    constexpr int blockSize = ScalerPlayer::blockSize;
    constexpr double sampleRate = ScalerPlayer::sampleRate;

    int countLiveProcessors()
    {
        int count = 0;
        TarvelinAudioProcessor::forEachLiveProcessor ([&count] (TarvelinAudioProcessor&) { ++count; });
        return count;
    }

    // Only while no thread makes or frees a processor: the engine changes it under its own lock.
    int countEngineInstances()
    {
        return pd_ninstances;
    }

    // A processor that plays on an audio thread of its own.
    struct PlayingProcessor
    {
        PlayingProcessor (const TarvelinEnvironment& environment, int gain, ScalerPlayer::Faults& faults)
            : processor (environment), player (processor, gain, faults) {}

        TarvelinAudioProcessor processor;
        ScalerPlayer player;
    };
}

class ProcessorStress : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        loadModuleFixture ("Scaler");
    }

    /*  Makes its processors one after the other, each with a gain of its own,
        and checks that each plays, saves and restores; every other one is
        replaced by a new processor that takes its state. Then waits for the
        word, checks them all again and deletes them.
    */
    void create (int creator, std::atomic<int>& created, const std::shared_future<void>& deleteThem)
    {
        std::vector<std::pair<std::unique_ptr<TarvelinAudioProcessor>, int>> made;

        for (int i = 0; i < instancesPerCreator; ++i)
        {
            const int gain = creator * instancesPerCreator + i + 1;
            auto instance = std::make_unique<TarvelinAudioProcessor> (*environment);
            ScalerPlayer::setGain (*instance, gain);
            instance->prepareToPlay (sampleRate, blockSize);
            check (ScalerPlayer::playAndCompare (*instance, 0, gain, 0), gain);

            if (i % 2 == 0)
            {
                ScalerPlayer::saveAndRestore (*instance, *instance);
            }
            else
            {
                auto successor = std::make_unique<TarvelinAudioProcessor> (*environment);
                ScalerPlayer::saveAndRestore (*instance, *successor);
                successor->prepareToPlay (sampleRate, blockSize);
                instance = std::move (successor);
            }

            check (ScalerPlayer::playAndCompare (*instance, blockSize, gain, gain), gain);
            made.emplace_back (std::move (instance), gain);
        }

        ++created;
        deleteThem.wait();

        for (auto& [instance, gain] : made)
            check (ScalerPlayer::playAndCompare (*instance, 2 * blockSize, gain, gain), gain);

        made.clear();
    }

    void check (const std::string& fault, int gain)
    {
        if (! fault.empty())
            faults.add ("processor of gain " + std::to_string (gain) + ": " + fault);
    }

    // What the message thread of a host does meanwhile: save every player's state and restore it.
    void saveAndRestoreEveryPlayer()
    {
        for (auto& playing : players)
            playing->player.restoreItsOwnState();
    }

    ScalerPlayer::Faults faults;
    std::vector<std::unique_ptr<PlayingProcessor>> players;
};

TEST_F (ProcessorStress, SixtyFourProcessorsComeAndGoOnSeveralThreadsWhileOthersPlayAndRestoreTheirStates)
{
    const int liveBefore = countLiveProcessors();
    const int enginesBefore = countEngineInstances();

    for (int i = 0; i < numPlayers; ++i)
        players.push_back (std::make_unique<PlayingProcessor> (*environment, 64 - 5 * i, faults));

    for (auto& playing : players)
        ASSERT_TRUE (playing->player.waitForBlocks (1));

    std::atomic<int> created { 0 };
    std::promise<void> deleteThem;
    const auto deleteSignal = deleteThem.get_future().share();
    std::vector<std::thread> creators;

    for (int creator = 0; creator < numCreators; ++creator)
        creators.emplace_back ([&, creator] { create (creator, created, deleteSignal); });

    for (int round = 0; round < minimumStateRounds || created < numCreators; ++round)
        saveAndRestoreEveryPlayer();

    EXPECT_EQ (countLiveProcessors(), liveBefore + numPlayers + numCreators * instancesPerCreator);
    EXPECT_EQ (countEngineInstances(), enginesBefore + numPlayers + numCreators * instancesPerCreator);

    deleteThem.set_value();
    saveAndRestoreEveryPlayer();

    for (auto& creator : creators)
        creator.join();

    EXPECT_EQ (countLiveProcessors(), liveBefore + numPlayers);
    EXPECT_EQ (countEngineInstances(), enginesBefore + numPlayers);

    for (auto& playing : players)
    {
        playing->player.stop();
        EXPECT_EQ (playing->player.playAndCompare (0), "");
    }

    players.clear();
    EXPECT_EQ (countLiveProcessors(), liveBefore);
    EXPECT_EQ (countEngineInstances(), enginesBefore);

    for (const auto& fault : faults.take())
        ADD_FAILURE() << fault;
}
