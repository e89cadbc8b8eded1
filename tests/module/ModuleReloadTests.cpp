// The patch opened again while the plug-in runs, through the built module: the
// tool's render replacing the patch at given times, and the module watching
// its files in the tool's host.

#include "ModuleFixture.h"

#include <WavFile.h>

namespace
{
    // At this rate 4000 samples last about 0.083 s, so the reload times the tests give, up to 0.05
    // s, fall inside the render. They make 62 blocks of 64 and 32 samples more.
    constexpr double rate = 48000.0;
    constexpr int numSamples = 4000;
    // Halving a float is exact at these levels, so the output can be compared for equality,
    // without a tolerance.
    constexpr float gain = 0.5f;

    // Swapped.pd plays its input times the gain; SwappedNegated.pd negates that too.
    enum class Sound { plain, negated };
}

class ModuleReloadTest  : public ModuleFixture
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use the bundle and
    // the files without checking them again.
    void SetUp() override
    {
        ModuleFixture::SetUp();
        bundle.emplace (makeBundle ("Swapped", "Swapped"));
        input = makeNoise (1, numSamples);
        ASSERT_TRUE (WavFile::write (folder.getChildFile ("in.wav"), input, rate).wasOk());
        ASSERT_TRUE (getFixtureFile ("SwappedNegated.pd").copyFileTo (folder.getChildFile ("negated.pd")));
        ASSERT_TRUE (getFixtureFile ("Swapped.pd").copyFileTo (folder.getChildFile ("plain.pd")));
        ASSERT_TRUE (folder.getChildFile ("broken.pd").replaceWithText ("not a patch at all"));
    }

    // Runs the tool on the whole input with the gain set to 0.5. The options come last, after the
    // arguments shared by every render here.
    ToolRun renderWith (const juce::StringArray& options)
    {
        juce::StringArray arguments { "render", bundle->getFolder().getFullPathName(), pathOf ("in.wav"), pathOf ("out.wav"),
                                      "--block", "64", "--set", "1=" + juce::String (gain) };
        arguments.addArray (options);
        return runTool (arguments);
    }

    juce::String pathOf (const juce::String& fileName) const
    {
        return folder.getChildFile (fileName).getFullPathName();
    }

    // The output heard from each sample on, to the next entry or the end.
    void expectOutput (const std::vector<std::pair<int, Sound>>& sounds) const
    {
        WavFile::Audio output;
        ASSERT_TRUE (WavFile::read (folder.getChildFile ("out.wav"), output).wasOk());
        ASSERT_EQ (output.samples.getNumSamples(), numSamples);

        for (size_t part = 0; part < sounds.size(); ++part)
        {
            const auto [start, sound] = sounds[part];
            const int end = part + 1 < sounds.size() ? sounds[part + 1].first : numSamples;
            const float factor = sound == Sound::plain ? gain : -gain;

            for (int i = start; i < end; ++i)
                ASSERT_EQ (output.samples.getSample (0, i), input.getSample (0, i) * factor) << "sample " << i;
        }
    }

    // The replacing patch must only be played: the bundle's own patch file has to hold the
    // fixture's text after the render.
    void expectPatchKept() const
    {
        EXPECT_EQ (bundle->getPatchFile().loadFileAsString(), getFixtureFile ("Swapped.pd").loadFileAsString());
    }

    // Optional because the bundle can only be made in SetUp, once the fixture's folder is in use.
    std::optional<PluginBundle> bundle;
    juce::AudioBuffer<float> input;
};

// 0.02 s is block 15 exactly; 0.05 s falls inside block 37, so the switch waits for the next one.
TEST_F (ModuleReloadTest, RenderSwitchesPatchAtOneBlockBoundaryKeepingTheParameters)
{
    const auto run = renderWith ({ "--reload-at", "0.02:" + pathOf ("negated.pd"), "--reload-at", "0.05:" + pathOf ("plain.pd"),
                                   "--console" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Swapped: reloaded")) << run.output;

    // 0.02 s is sample 960, which is 15 * 64, so the switch is heard right there. 0.05 s is sample
    // 2400, inside the block from 2368 to 2431, so the switch is heard from 38 * 64 = 2432.
    expectOutput ({ { 0, Sound::plain }, { 960, Sound::negated }, { 38 * 64, Sound::plain } });
    expectPatchKept();
}

TEST_F (ModuleReloadTest, ABrokenPatchKeepsTheOldSoundWithTheErrorInTheOutput)
{
    // Without --console, the error still has to reach the tool's output, and the render still has
    // to finish with exit code 0.
    const auto run = renderWith ({ "--reload-at", "0.02:" + pathOf ("broken.pd") });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Error: ")) << run.output;
    EXPECT_FALSE (run.output.contains ("reloaded")) << run.output;

    expectOutput ({ { 0, Sound::plain } });
    expectPatchKept();
}

TEST_F (ModuleReloadTest, WithReloadOffTheReplacedPatchIsNotHeard)
{
    // The setting is written before the tool starts, so it is in the configuration when the render
    // loads the plug-in.
    ASSERT_TRUE (bundle->getConfigurationFile().appendText ("reload 0\n"));

    const auto run = renderWith ({ "--reload-at", "0.02:" + pathOf ("negated.pd"), "--console" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.contains ("reloaded")) << run.output;

    expectOutput ({ { 0, Sound::plain } });
    expectPatchKept();
}

TEST_F (ModuleReloadTest, RenderRefusesReloadsItCantDo)
{
    // In turn: no time before the path, a time that is no number, a patch that does not exist, and
    // times that go backwards.
    for (const auto& reloads : { juce::StringArray { "--reload-at", pathOf ("negated.pd") },
                                 juce::StringArray { "--reload-at", "x:" + pathOf ("negated.pd") },
                                 juce::StringArray { "--reload-at", "0.01:" + pathOf ("missing.pd") },
                                 juce::StringArray { "--reload-at", "0.05:" + pathOf ("negated.pd"), "--reload-at", "0.02:" + pathOf ("plain.pd") } })
    {
        const auto run = renderWith (reloads);
        EXPECT_EQ (run.exitCode, 2) << reloads.joinIntoString (" ") << "\n" << run.output;
        expectPatchKept();
    }
}

//==============================================================================
class ModuleWatchTest  : public ModuleReloadTest
{
protected:
    // The module's message thread polls on its own; the host's loop runs meanwhile.
    static bool waitForConsole (const HostedPlugin& plugin, const juce::String& start, int count)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        // Returns as soon as at least this many lines are there, so a test that needs an exact
        // number counts again afterwards.
        while (countMessages (plugin, start) < count)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            // A plain sleep would keep this thread from handling its messages while it waits.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return true;
    }

    // Counts over the whole console at each call: lines that an earlier wait has seen are counted
    // again.
    static int countMessages (const HostedPlugin& plugin, const juce::String& start)
    {
        const auto messages = plugin.readConsole();
        return (int) std::count_if (messages.begin(), messages.end(), [&start] (const ConsoleMessage& m) { return m.text.startsWith (start); });
    }
};

TEST_F (ModuleWatchTest, AChangedConfigurationIsReportedOnceAndIgnored)
{
    const auto plugin = load (*bundle);
    ASSERT_NE (plugin, nullptr);
    plugin->playSilentBlock();   // the files are watched from the patch's opening
    const auto numParameters = plugin->getInstance().getParameters().size();
    const juce::String told = "tarvelin Swapped.txt changed: the host must load the plug-in again to apply it";

    ASSERT_TRUE (bundle->getConfigurationFile().appendText ("param -name Extra\n"));
    ASSERT_TRUE (waitForConsole (*plugin, told, 1));

    // The patch's reload shows that the second change has been seen too.
    ASSERT_TRUE (bundle->getConfigurationFile().appendText ("param -name Another\n"));
    // An unconnected object changes the file but not the sound, so the render below can still
    // expect the input unchanged.
    ASSERT_TRUE (bundle->getPatchFile().appendText ("#X obj 300 10 f;\n"));
    ASSERT_TRUE (waitForConsole (*plugin, "tarvelin watching ", 1));

    // The wait above accepts one line or more; this rules out a second report for the second
    // change.
    EXPECT_EQ (countMessages (*plugin, told), 1);
    EXPECT_EQ (plugin->getInstance().getParameters().size(), numParameters);

    // The gain keeps its default: the parameter list is the host's first.
    const auto result = render (*plugin, input, { 64 });

    // The gain was never set here, and its default of 1 gives back the input exactly.
    for (int i = 0; i < numSamples; ++i)
        ASSERT_EQ (result.audio.getSample (0, i), input.getSample (0, i)) << "sample " << i;
}
