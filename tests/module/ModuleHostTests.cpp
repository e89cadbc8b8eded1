// What hosts and validators expect of a plug-in, through the module's VST3
// interfaces: program names, bypass as late as the latency, and gestures.

#include "ModuleFixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
    // Goes before the text of each configuration, so it has to end with a line break: the first
    // line of the test's own text would otherwise join the compatibility line.
    constexpr auto header = "code Host\ntype effect\ncompatibility 1.0.3\n";

    class ModuleHostTest  : public ModuleFixture
    {
    protected:
        /** A plug-in of a patch of tests/module with a configuration of the test's own. */
        std::unique_ptr<HostedPlugin> loadWithConfiguration (const juce::String& configuration, const juce::String& patch = "Through")
        {
            // The text is written beside the bundle and handed to create as a source. Both
            // Source.txt and Host.vst3 have fixed names and replacing is off, so a second call in
            // the same folder would fail.
            const auto configurationFile = folder.getChildFile ("Source.txt");
            EXPECT_TRUE (configurationFile.replaceWithText (header + configuration));
            const auto result = PluginBundle::create ("Host", { juce::File (TARVELIN_BUILT_MODULE), getFixtureFile (patch + ".pd"),
                                                                configurationFile }, folder, false);
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            return load (PluginBundle (folder.getChildFile ("Host.vst3")));
        }
    };
}

//==============================================================================
struct ProgramCase
{
    std::string name;
    std::string configuration;
    juce::StringArray names;
};

void PrintTo (const ProgramCase& programCase, std::ostream* stream)  { *stream << programCase.name; }

class ModuleProgramNames  : public ModuleHostTest,
                            public testing::WithParamInterface<ProgramCase> {};

TEST_P (ModuleProgramNames, EveryProgramHasAName)
{
    const auto plugin = loadWithConfiguration (GetParam().configuration);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->readProgramNames(), GetParam().names);
}

// A program line without a name gets "Program" and its position counted from 1, so the empty
// second of three becomes "Program 2". A lone semicolon counts as no name. Without any program
// line there is still one program, "Default".
INSTANTIATE_TEST_SUITE_P (Configurations, ModuleProgramNames, testing::Values (
    ProgramCase { "NoProgramLines", "", { "Default" } },
    ProgramCase { "Named", "program Soft\nprogram Loud\n", { "Soft", "Loud" } },
    ProgramCase { "OneLeftEmpty", "program Soft\nprogram\nprogram Loud\n", { "Soft", "Program 2", "Loud" } },
    ProgramCase { "AllLeftEmpty", "program ;\nprogram\n", { "Program 1", "Program 2" } }),
    [] (const auto& info) { return info.param.name; });

// Saved by the module when its only program had no name.
TEST_F (ModuleHostTest, AStateSavedWithAnUnnamedProgramStillLoads)
{
    const auto result = PluginBundle::create ("Unnamed", { juce::File (TARVELIN_BUILT_MODULE), getFixtureFile ("Through.pd"),
                                                           getFixtureFile ("Unnamed.txt") }, folder, false);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto plugin = load (PluginBundle (folder.getChildFile ("Unnamed.vst3")));
    ASSERT_NE (plugin, nullptr);
    juce::MemoryBlock state;
    ASSERT_TRUE (getFixtureFile ("Unnamed.state").loadFileAsData (state));

    // The state goes in before the first block is played, so the patch can only get it once it
    // opens.
    plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());
    plugin->playSilentBlock();   // the patch opens and gets the state

    // The parameter's text shows that the value arrived on the host's side, the console line that
    // the patch got its saved list. The program name comes last: the empty name in the state must
    // not displace "Default".
    EXPECT_EQ (plugin->getInstance().getParameters()[0]->getCurrentValueAsText(), "1.5");
    EXPECT_TRUE (consoleHas (*plugin, "Normal", "load: list foo 42"));
    EXPECT_EQ (plugin->readProgramNames(), juce::StringArray { "Default" });
}

//==============================================================================
/*  The Through patch gives back its input at once: bypassed or not, its
    output is the input as late as the reported latency, as long as it
    declares no latency of its own. With one, only the bypassed blocks are
    compared; they go on from the blocks the patch played.
*/
struct BypassCase
{
    std::string name;
    std::string configuration;
    int blockSize;
    // The pattern starts again when it runs out, so it needs at least one entry; a single true
    // bypasses the whole run.
    std::vector<bool> bypassedBlocks;   // in turn, block after block
    // In samples, as the module reports it after prepareToPlay with this block size.
    int expectedLatency;
    bool onlyBypassedBlocks = false;
};

void PrintTo (const BypassCase& bypassCase, std::ostream* stream)  { *stream << bypassCase.name; }

class ModuleBypass  : public ModuleHostTest,
                      public testing::WithParamInterface<BypassCase>
{
protected:
    // Plays the input in whole blocks, bypassed or not as the case's pattern says, and returns the
    // output without shifting it. It leaves the latency and one bypass flag per sample in the
    // fixture for the test to compare with; the flags are appended, so a test calls this once.
    juce::AudioBuffer<float> play (HostedPlugin& plugin, const juce::AudioBuffer<float>& input)
    {
        auto& instance = plugin.getInstance();
        const auto& pattern = GetParam().bypassedBlocks;
        const int blockSize = GetParam().blockSize;
        instance.prepareToPlay (48000.0, blockSize);
        // Read only after prepareToPlay, because the latency depends on the block size: without a
        // latency line it is 0 for blocks of 64 and 63 for blocks of 100.
        latency = plugin.readModuleLatency();

        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
        juce::MidiBuffer midi;

        // A remainder shorter than a block would be left out, with no flags and no output, so the
        // input's length has to be a multiple of the block size.
        for (int start = 0, number = 0; start + blockSize <= input.getNumSamples(); start += blockSize, ++number)
        {
            for (int channel = 0; channel < input.getNumChannels(); ++channel)
                block.copyFrom (channel, 0, input, channel, start, blockSize);

            // With { false, true, true, false }, block 5 takes entry 5 % 4 = 1 and is bypassed.
            const bool bypassed = pattern[(size_t) number % pattern.size()];
            bypassedSamples.insert (bypassedSamples.end(), (size_t) blockSize, bypassed);

            // Both calls work in place: block holds the input before and the output after, which
            // is why it is filled anew for each round.
            if (bypassed)
                instance.processBlockBypassed (block, midi);
            else
                instance.processBlock (block, midi);

            for (int channel = 0; channel < input.getNumChannels(); ++channel)
                output.copyFrom (channel, start, block, channel, 0, blockSize);
        }

        instance.releaseResources();
        return output;
    }

    // Stays -1 until play has asked the module, a value that no case expects.
    int latency = -1;
    std::vector<bool> bypassedSamples;
};

TEST_P (ModuleBypass, OutputIsTheInputAsLateAsTheReportedLatency)
{
    const auto plugin = loadWithConfiguration (GetParam().configuration);
    ASSERT_NE (plugin, nullptr);
    // The first multiple of the block size above 6000: 64 gives 64 * 94 = 6016 and 4096 gives
    // 8192. That is well past the longest latency of the cases, 1500, so most of the output is
    // compared with real input.
    const int numSamples = GetParam().blockSize * (6000 / GetParam().blockSize + 1);
    const auto input = makeNoise (2, numSamples);

    const auto output = play (*plugin, input);

    // The comparison below uses the reported latency, so a wrong report has to stop the test here
    // instead of shifting what is expected.
    ASSERT_EQ (latency, GetParam().expectedLatency);

    // With a latency of 63, samples 0 to 62 must be 0 and sample 63 must be input sample 0. In the
    // SwitchedOn case the first compared sample is 192, after three played blocks of 64; it must
    // be input sample 92, which arrived while the patch was still playing.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (bypassedSamples[(size_t) i] || ! GetParam().onlyBypassedBlocks)
                ASSERT_EQ (output.getSample (channel, i), i < latency ? 0.0f : input.getSample (channel, i - latency))
                << "channel " << channel << ", sample " << i;
}

// Blocks that are multiples of 64 add no latency, 32 adds 32, and 1, 17 and 100 add 63. A latency
// line comes on top of that: 100 declared with blocks of 100 gives 100 + 63 = 163, while 1500 with
// blocks of 4096 stays 1500.
INSTANTIATE_TEST_SUITE_P (Blocks, ModuleBypass, testing::Values (
    BypassCase { "Bypassed_64", "", 64, { true }, 0 },
    BypassCase { "Bypassed_100", "", 100, { true }, 63 },
    BypassCase { "Bypassed_32", "", 32, { true }, 32 },
    BypassCase { "Bypassed_1", "", 1, { true }, 63 },
    BypassCase { "Latency100_Bypassed_64", "latency 100\n", 64, { true }, 100 },
    BypassCase { "Latency100_Bypassed_100", "latency 100\n", 100, { true }, 163 },
    BypassCase { "Latency1500_Bypassed_4096", "latency 1500\n", 4096, { true }, 1500 },
    BypassCase { "Latency100_SwitchedOn_64", "latency 100\n", 64, { false, false, false, true, true, true }, 100, true },
    BypassCase { "Switched_64", "", 64, { false, true, true, false }, 0 },
    BypassCase { "Switched_100", "", 100, { false, true, true, false }, 63 },
    BypassCase { "Switched_17", "", 17, { true, false, false, true, false }, 63 }),
    [] (const auto& info) { return info.param.name; });

//==============================================================================
// What the host's parameter objects hear, on whichever thread they hear it.
class GestureListener  : public juce::AudioProcessorParameter::Listener
{
public:
    // The index is ignored, so one listener should be added to one parameter only; the events
    // wouldn't tell two apart.
    void parameterValueChanged (int, float newValue) override
    {
        record ("value " + juce::String (newValue));
    }

    void parameterGestureChanged (int, bool gestureIsStarting) override
    {
        record (gestureIsStarting ? "begin" : "end");
    }

    /** What was heard once the gesture has ended, or after a minute at most. */
    juce::StringArray waitForEnd()
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The condition is tested before the first wait, so an end that was heard before this call
        // isn't missed. After a timeout the incomplete list is returned, and the caller's
        // comparison fails with what did arrive.
        ended.wait_for (lock, std::chrono::minutes (1), [this] { return events.contains ("end"); });
        return events;
    }

private:
    // May run on another thread than waitForEnd, so the list is touched only under the mutex. Each
    // event wakes the waiter, which goes back to waiting unless "end" is in the list.
    void record (const juce::String& event)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.add (event);
        ended.notify_all();
    }

    std::mutex mutex;
    std::condition_variable ended;
    juce::StringArray events;
};

// Gesture.pd, on the block where Trigger becomes 1: param change 1 1,
// param set 1 0.25, param set 1 0.75, param change 1 0.
TEST_F (ModuleHostTest, GesturesThePatchMakesOnTheAudioThreadReachTheHostInOrder)
{
    const auto plugin = loadFixture ("Gesture");
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    // The patch counts parameters from 1 and the host from 0, so the patch's parameter 1 is index
    // 0 here and Trigger is index 1.
    auto* level = instance.getParameters()[0];
    GestureListener listener;
    // Added before Trigger is set, so that the gesture's beginning can't be missed. It listens to
    // the level alone, which keeps Trigger's own change out of the events.
    level->addListener (&listener);

    instance.getParameters()[1]->setValue (1.0f);
    render (*plugin, makeNoise (2, 1024), { 64 });

    EXPECT_EQ (listener.waitForEnd(), (juce::StringArray { "begin", "value 0.25", "value 0.75", "end" }));
    EXPECT_EQ (level->getCurrentValueAsText(), "0.75");
    // The parameter keeps a plain pointer, and the listener, declared after the plug-in, is
    // destroyed before it. Without this line the parameter would be left with a dangling pointer.
    level->removeListener (&listener);
}
