#pragma once

#include <HostedPlugin.h>
#include <OfflineRenderer.h>
#include <PluginBundle.h>

#include "TemporaryFolder.h"
#include "../sanitizers/ModuleLeakCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/*  Plug-ins made from the built module and a patch with its configuration of
    tests/module, in a folder of the test's own, and hosted through the
    module's VST3 interfaces.
*/
class ModuleFixture  : public testing::Test
{
protected:
    static void letTheModuleTellTheHost()  { HostedPlugin::letTheModuleTellTheHost(); }

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override
    {
        EXPECT_EQ (checkLeaksWhileModulesCanBeRead(), 0);
        folder.deleteRecursively();
    }

    static juce::File getFixtureFile (const juce::String& fileName)
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile ("module").getChildFile (fileName);
    }

    static PluginBundle::Sources getSources (const juce::String& fixture, const juce::File& module = juce::File (TARVELIN_BUILT_MODULE))
    {
        return { module, getFixtureFile (fixture + ".pd"), getFixtureFile (fixture + ".txt") };
    }

    /** Makes the bundle NAME.vst3 in the test's folder from a fixture of tests/module and a module (the effect's by default). */
    PluginBundle makeBundle (const juce::String& name, const juce::String& fixture,
                             const juce::File& module = juce::File (TARVELIN_BUILT_MODULE))
    {
        const auto result = PluginBundle::create (name, getSources (fixture, module), folder, false);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return PluginBundle (folder.getChildFile (name + ".vst3"));
    }

    static std::unique_ptr<HostedPlugin> load (const PluginBundle& bundle)
    {
        juce::String error;
        auto plugin = HostedPlugin::load (bundle.getFolder(), error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    /** A plug-in made from a fixture and named like it. */
    std::unique_ptr<HostedPlugin> loadFixture (const juce::String& fixture)
    {
        return load (makeBundle (fixture, fixture));
    }

    /** Different values on every sample and channel, the same on every run. */
    static juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
    {
        juce::Random random (1234);
        juce::AudioBuffer<float> noise (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                noise.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        return noise;
    }

    static OfflineRenderer::Result render (HostedPlugin& plugin, const juce::AudioBuffer<float>& input,
                                           std::vector<int> blockSizes, const juce::MidiMessageSequence& midi = {})
    {
        OfflineRenderer renderer (plugin, { 48000.0, std::move (blockSizes), {}, {} });
        return renderer.render (input, midi);
    }

    struct ToolRun
    {
        int exitCode = -1;
        juce::String output;
    };

    /** Runs the tarvelin tool with the arguments, after the launcher's words when there are any. */
    static ToolRun runTool (const juce::StringArray& arguments, const juce::StringArray& launcher = {})
    {
        juce::ChildProcess process;
        juce::StringArray command (launcher);
        command.add (TARVELIN_TOOL);
        command.addArray (arguments);

        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};

        ToolRun run;
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    static bool consoleHas (const HostedPlugin& plugin, const juce::String& levelName, const juce::String& text)
    {
        for (const auto& message : plugin.readConsole())
            if (message.levelName == levelName && message.text == text)
                return true;

        return false;
    }

    const juce::File folder { makeTemporaryFolder ("tarvelin-module-test") };
};
