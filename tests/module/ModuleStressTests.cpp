// Many plug-ins of one module hosted through its VST3 interfaces come and go
// while others play on audio threads of their own and their states are saved
// and restored: the module's count of live plug-ins comes back, and every
// output is exactly what the patch makes of its input.
//
// JUCE's VST3 hosting wants its plug-ins made, prepared, saved, restored and
// deleted on the message thread, so the test thread does that; the blocks run
// on the players' threads, several at once. ProcessorStressTests.cpp makes
// processors on several threads.
//
// Then a host that calls the module in odd orders, at the extreme sample
// rates and block sizes.

#include "ModuleFixture.h"
#include "NamedCases.h"
#include "ScalerHost.h"
#include "ScalerPlayer.h"

#include <deque>
#include <functional>

namespace
{
    constexpr int numPlugins = 64, numLongPlayers = 4;
    constexpr size_t numPlayingAtOnce = 16;

    // A hosted plug-in and the player that plays it; the player goes first.
    struct PlayingPlugin
    {
        PlayingPlugin (std::unique_ptr<HostedPlugin> pluginToPlay, int gain, ScalerPlayer::Faults& faults)
            : plugin (std::move (pluginToPlay)), player (plugin->getInstance(), gain, faults) {}

        const std::unique_ptr<HostedPlugin> plugin;
        ScalerPlayer player;
    };
}

class ModuleStressTest  : public ModuleFixture
{
protected:
    std::unique_ptr<PlayingPlugin> startPlaying (const PluginBundle& bundle, int gain)
    {
        auto plugin = load (bundle);

        if (plugin == nullptr)
            return {};

        auto playing = std::make_unique<PlayingPlugin> (std::move (plugin), gain, faults);
        EXPECT_TRUE (playing->player.waitForBlocks (1)) << "gain " << gain;
        return playing;
    }

    // Stops the player and checks the plug-in's output after a last restore.
    static void stopAndCheck (PlayingPlugin& playing)
    {
        playing.player.restoreItsOwnState();
        EXPECT_TRUE (playing.player.waitForBlocks (2)) << "gain " << playing.player.getGain();
        playing.player.stop();
        EXPECT_EQ (playing.player.playAndCompare (0), "");
    }

    void stopOldest (size_t count)
    {
        for (; count > 0 && ! playing.empty(); --count)
        {
            stopAndCheck (*playing.front());
            playing.pop_front();
        }
    }

    // What the host's message thread does meanwhile.
    void restoreEveryState()
    {
        for (auto& player : longPlayers)
            player->player.restoreItsOwnState();

        for (auto& player : playing)
            player->player.restoreItsOwnState();
    }

    ScalerPlayer::Faults faults;
    std::vector<std::unique_ptr<PlayingPlugin>> longPlayers;
    std::deque<std::unique_ptr<PlayingPlugin>> playing;
};

TEST_F (ModuleStressTest, SixtyFourPluginsComeAndGoWhileOthersPlayAndRestoreTheirStates)
{
    const auto bundle = makeBundle ("Scaler", "Scaler");

    for (int i = 0; i < numLongPlayers; ++i)
    {
        longPlayers.push_back (startPlaying (bundle, 64 - 5 * i));
        ASSERT_NE (longPlayers.back(), nullptr);
    }

    // The long players keep the module loaded.
    const ModuleConsole module (bundle.getModuleFile());
    const auto before = module.countLiveObjects();
    ASSERT_EQ (before.plugins, numLongPlayers);

    for (int gain = 1; gain <= numPlugins; ++gain)
    {
        playing.push_back (startPlaying (bundle, gain));
        ASSERT_NE (playing.back(), nullptr);
        restoreEveryState();
        EXPECT_EQ (module.countLiveObjects().plugins, numLongPlayers + (int) playing.size());

        // Half of them go while the others play on.
        if (playing.size() == numPlayingAtOnce)
            stopOldest (numPlayingAtOnce / 2);
    }

    stopOldest (playing.size());
    EXPECT_EQ (module.countLiveObjects(), before);

    for (auto& player : longPlayers)
        stopAndCheck (*player);

    for (const auto& fault : faults.take())
        ADD_FAILURE() << fault;
}

//==============================================================================
// Odd orders of calls, sample rates and block sizes through the module: no
// crash, the patch's answer late by the latency reported, and no error.
namespace
{
    constexpr int hostedGain = 24;
    enum class Output { patch, stream };

    struct HostedOrderCase
    {
        std::string name;
        std::function<void (ScalerHost&)> calls;
        Output output;
    };

    std::ostream& operator<< (std::ostream& stream, const HostedOrderCase& c)  { return stream << c.name; }
}

class ModuleHostOrderTest  : public ModuleFixture,
                             public testing::WithParamInterface<HostedOrderCase> {};

TEST_P (ModuleHostOrderTest, NothingBreaksAndThePatchPlays)
{
    const auto& c = GetParam();
    const auto plugin = loadFixture ("Scaler");
    ASSERT_NE (plugin, nullptr);
    ScalerPlayer::setGain (plugin->getInstance(), hostedGain);
    ScalerHost host (plugin->getInstance(), hostedGain, [&] { letTheModuleTellTheHost(); return plugin->readModuleLatency(); });

    c.calls (host);

    if (c.output == Output::patch)
        EXPECT_EQ (host.compareWithPatch(), "");
    else
        EXPECT_EQ (host.compareWithStream(), "");

    for (const auto& message : plugin->readConsole())
        EXPECT_NE (message.levelName, "Error") << message.text;
}

INSTANTIATE_TEST_SUITE_P (Table, ModuleHostOrderTest, testing::Values (
    // JUCE's host doesn't pass the blocks of an inactive plug-in on: they keep their input.
    HostedOrderCase { "ProcessBeforePrepare", [] (ScalerHost& h) { h.playBlocks (3, 256); }, Output::stream },
    HostedOrderCase { "ProcessAfterRelease", [] (ScalerHost& h) { h.prepare (48000, 256); h.release(); h.playBlocks (2, 256); },
                      Output::stream },
    HostedOrderCase { "PrepareTwice", [] (ScalerHost& h) { h.prepare (44100, 512); h.prepare (48000, 256); h.playBlocks (2, 256); },
                      Output::patch },
    HostedOrderCase { "ReleaseWithoutPrepare", [] (ScalerHost& h) { h.release(); h.prepare (48000, 256); h.playBlocks (2, 256); },
                      Output::patch },
    HostedOrderCase { "RefusedStereoLayout",
                      [] (ScalerHost& h)
                      {
                          EXPECT_FALSE (h.setLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
                          h.prepare (48000, 256);
                          h.playBlocks (2, 256);
                      },
                      Output::patch },
    // Not larger than announced: JUCE's VST3 wrapper copies such a block into a buffer of the announced size.
    HostedOrderCase { "BlocksOfEverySizeUpToTheAnnouncedOne",
                      [] (ScalerHost& h) { h.prepare (48000, 8192); for (const auto n : { 100, 8192, 1, 64, 4000 }) h.play (n); },
                      Output::patch },
    HostedOrderCase { "Rate8000Block1", [] (ScalerHost& h) { h.prepare (8000, 1); h.playBlocks (600, 1); }, Output::patch },
    HostedOrderCase { "Rate8000Block8192", [] (ScalerHost& h) { h.prepare (8000, 8192); h.play (8192); }, Output::patch },
    HostedOrderCase { "Rate384000Block1", [] (ScalerHost& h) { h.prepare (384000, 1); h.playBlocks (600, 1); }, Output::patch },
    HostedOrderCase { "Rate384000Block8192", [] (ScalerHost& h) { h.prepare (384000, 8192); h.play (8192); }, Output::patch }
), nameOf<HostedOrderCase>);
