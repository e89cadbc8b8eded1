// Audio, MIDI, parameters, programs and state through the module's VST3
// interfaces, as an offline host drives them.

#include "BeatOnsets.h"
#include "ModuleFixture.h"

#include <WavFile.h>

namespace
{
    constexpr int numTestSamples = 3000;

    // Compares bit for bit, not within a tolerance, so the gain has to give the very float that
    // the patch's own multiplication gives. The sizes are asserted first because the loops index
    // both buffers by the size of expected. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, float gain = 1.0f)
    {
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int channel = 0; channel < expected.getNumChannels(); ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i) * gain)
                    << "channel " << channel << ", sample " << i;
    }

    // The text goes through the parameter's own parser, which gives the normalised value from 0 to
    // 1 that setValue takes. The index counts from 0 and must name an existing parameter, as the
    // pointer is used unchecked.
    void setParameterText (juce::AudioPluginInstance& instance, int index, const juce::String& text)
    {
        auto* parameter = instance.getParameters()[index];
        parameter->setValue (parameter->getValueForText (text));
    }

    // Time stamps are in samples here, not seconds: a new message has time 0 and addEvent adds the
    // given position to it. Tests below rely on note 60 and velocity 100 for the numbers they
    // expect.
    juce::MidiMessageSequence makeNote (int noteOnSample, int noteOffSample)
    {
        juce::MidiMessageSequence notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), noteOnSample);
        notes.addEvent (juce::MidiMessage::noteOff (1, 60), noteOffSample);
        return notes;
    }
}

//==============================================================================
struct BlockCase
{
    std::vector<int> blockSizes;
    // In samples, and expected both at the start and at the end of the render.
    int expectedLatency;
};

// Names the case by its block sizes, in test names and messages alike.
std::string describeBlocks (const BlockCase& blockCase)
{
    // GoogleTest takes only letters, digits and underscores in a parameterised test's name, hence
    // the underscores: sizes 17 and 1 give Blocks_17_1.
    std::string name = "Blocks";

    for (const auto size : blockCase.blockSizes)
        name += "_" + std::to_string (size);

    return name;
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// BlockCase.
void PrintTo (const BlockCase& blockCase, std::ostream* stream)
{
    *stream << describeBlocks (blockCase);
}

class ModuleBlockTest  : public ModuleFixture,
                         public testing::WithParamInterface<BlockCase> {};

TEST_P (ModuleBlockTest, OutputIsTheInputDelayedByTheReportedLatency)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);
    const auto input = makeNoise (2, numTestSamples);

    const auto result = render (*plugin, input, GetParam().blockSizes);

    EXPECT_EQ (result.latency, GetParam().expectedLatency);
    EXPECT_EQ (result.latencyAtEnd, result.latency);
    // Compared index for index although the latency may be 63: the rendered audio is expected with
    // the delay already taken out.
    expectSameSamples (result.audio, input);
}

// Sizes that are multiples of 64 need no delay, since Pd computes in blocks of 64. For the others
// the worst case is 63: with blocks of 1, the first output sample can be computed only once 64
// samples are in, which is 63 samples after its own input. One size that doesn't fit is enough, as
// in the last case, which also holds a 64.
INSTANTIATE_TEST_SUITE_P (BlockSizes, ModuleBlockTest,
                          testing::Values (BlockCase { { 1 }, 63 },
                                           BlockCase { { 17 }, 63 },
                                           BlockCase { { 64 }, 0 },
                                           BlockCase { { 100 }, 63 },
                                           BlockCase { { 512 }, 0 },
                                           BlockCase { { 17, 1, 100, 33, 64, 5 }, 63 }),
                          [] (const auto& info) { return describeBlocks (info.param); });

class ModuleAudioTest  : public ModuleFixture {};

TEST_F (ModuleAudioTest, ABlockTheDelayCantServeMakesTheLatencyGrow)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);

    // The 64 alone would do without delay, so the latency starts at 0; the 32 after it can't fill
    // a Pd block and raises it to 63.
    const auto result = render (*plugin, makeNoise (2, 1000), { 64, 32 });

    EXPECT_EQ (result.latency, 0);
    EXPECT_EQ (result.latencyAtEnd, 63);
}

TEST_F (ModuleAudioTest, TwoInstancesOfOneModuleHaveSeparateEngines)
{
    const auto bundle = makeBundle ("Through", "Through");
    const auto first = load (bundle);
    const auto second = load (bundle);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Only the second instance is changed, and before either renders, so a gain or program shared
    // between the two would show in the first one's audio, parameter or console.
    setParameterText (second->getInstance(), 0, "0.5");
    second->getInstance().setCurrentProgram (1);
    const auto input = makeNoise (2, numTestSamples);

    expectSameSamples (render (*first, input, { 64 }).audio, input);
    expectSameSamples (render (*second, input, { 64 }).audio, input, 0.5f);
    EXPECT_EQ (first->getInstance().getParameters()[0]->getCurrentValueAsText(), "1");

    EXPECT_FALSE (consoleHas (*first, "Normal", "program: 2"));
    EXPECT_TRUE (consoleHas (*second, "Normal", "program: 2"));
}

TEST_F (ModuleAudioTest, MidiGoesThroughThePatchAndComesBackTransposed)
{
    const auto plugin = loadFixture ("Transpose");
    ASSERT_NE (plugin, nullptr);

    const auto result = render (*plugin, makeNoise (2, 2048), { 64 }, makeNote (100, 1000));

    // Asserted, not just expected, because the events are dereferenced by index next.
    ASSERT_EQ (result.midi.getNumEvents(), 2);
    const auto& noteOn = result.midi.getEventPointer (0)->message;
    const auto& noteOff = result.midi.getEventPointer (1)->message;

    EXPECT_TRUE (noteOn.isNoteOn());
    // The input's note 60 raised by 12 semitones.
    EXPECT_EQ (noteOn.getNoteNumber(), 72);
    EXPECT_EQ (noteOn.getVelocity(), 100);
    EXPECT_EQ (noteOn.getChannel(), 1);
    EXPECT_EQ (noteOn.getTimeStamp(), 100.0);   // the patch's MIDI comes at the sample of its note
    EXPECT_TRUE (noteOff.isNoteOff());
    EXPECT_EQ (noteOff.getNoteNumber(), 72);
    EXPECT_EQ (noteOff.getTimeStamp(), 1000.0);
}

/*  The module reports a parameter the patch sets while playing as an output
    parameter change of the block. JUCE 7.0.5's host passes such changes on to
    the edit controller but not to its own parameter objects, so the value is
    looked for where the host gets it back: the plug-in's saved state.
*/
TEST_F (ModuleAudioTest, ParameterSetByThePatchOnAMessageIsThePluginsValue)
{
    const auto bundle = makeBundle ("Transpose", "Transpose");
    const auto playing = load (bundle);
    ASSERT_NE (playing, nullptr);
    EXPECT_EQ (playing->getInstance().getParameters()[0]->getCurrentValueAsText(), "0");

    render (*playing, makeNoise (2, 512), { 64 }, makeNote (10, 300));
    juce::MemoryBlock state;
    playing->getInstance().getStateInformation (state);

    // A fresh instance, so the value found in it can only have come from the saved state.
    const auto restored = load (bundle);
    ASSERT_NE (restored, nullptr);
    restored->getInstance().setStateInformation (state.getData(), (int) state.getSize());
    const auto* velocity = restored->getInstance().getParameters()[0];

    // Velocity 100 on a range of 0 to 127. The note-off at sample 300 was played too and must not
    // have replaced it.
    EXPECT_FLOAT_EQ (velocity->getValue(), 100.0f / 127.0f);
    EXPECT_EQ (velocity->getCurrentValueAsText(), "100");
}

// The patch loads when the host first prepares the plug-in.
TEST_F (ModuleAudioTest, ParameterSetByThePatchWhenLoadingReachesTheHost)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);
    plugin->playSilentBlock();
    // The value has to be delivered to the host's parameter object before it is read below.
    letTheModuleTellTheHost();
    const auto* level = plugin->getInstance().getParameters()[1];

    EXPECT_FLOAT_EQ (level->getValue(), 0.25f);
    EXPECT_EQ (level->getCurrentValueAsText(), "0.25");
}

TEST_F (ModuleAudioTest, StateSavedAndRestoredThroughTheVst3Interfaces)
{
    const auto bundle = makeBundle ("Through", "Through");
    juce::MemoryBlock state;

    {
        // Prepared, the patch is open and saves what it holds.
        const auto saving = load (bundle);
        ASSERT_NE (saving, nullptr);
        saving->playSilentBlock();
        setParameterText (saving->getInstance(), 0, "1.5");
        saving->getInstance().getStateInformation (state);
    }

    const auto restoring = load (bundle);
    ASSERT_NE (restoring, nullptr);
    auto& instance = restoring->getInstance();
    // Shows that the new instance starts from the default, so the 1.5 below can't be a leftover.
    ASSERT_EQ (instance.getParameters()[0]->getCurrentValueAsText(), "1");

    // Restored before anything has played here: the parameter must show the value at once, and the
    // patch must get it when the render opens it.
    instance.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (instance.getParameters()[0]->getCurrentValueAsText(), "1.5");
    const auto input = makeNoise (2, numTestSamples);
    expectSameSamples (render (*restoring, input, { 64 }).audio, input, 1.5f);
    EXPECT_TRUE (consoleHas (*restoring, "Normal", "load: list foo 42"));   // once the patch opened
}

TEST_F (ModuleAudioTest, ProgramChosenByTheHostReachesThePatch)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);

    // Chosen before the first block, so the choice has to be kept until the patch is open. The
    // host counts programs from 0, the patch from 1: index 1 is printed as 2.
    plugin->getInstance().setCurrentProgram (1);
    render (*plugin, makeNoise (2, 128), { 64 });

    EXPECT_EQ (plugin->getInstance().getCurrentProgram(), 1);
    EXPECT_TRUE (consoleHas (*plugin, "Normal", "program: 2"));
}

TEST_F (ModuleAudioTest, PlayHeadGivesTempoAndTransport)
{
    const auto plugin = loadFixture ("Tempo");
    ASSERT_NE (plugin, nullptr);

    OfflineRenderer renderer (*plugin, { 48000.0, { 256 }, RenderPlayHead::Transport { 93.5, true } });
    renderer.render (makeNoise (2, 1024), {});

    EXPECT_TRUE (consoleHas (*plugin, "Normal", "bpm: 93.5"));
    EXPECT_TRUE (consoleHas (*plugin, "Normal", "playing: 1"));
}

// Whatever the blocks the tool plays, a beat-synced patch's beats land within
// a sample of where they land with blocks of 64.
TEST_F (ModuleAudioTest, BeatsOfARenderLandWhereTheyDoWithBlocksOf64)
{
    const auto bundle = makeBundle ("Beats", "Beats").getFolder().getFullPathName();
    const auto input = folder.getChildFile ("silence.wav");
    // One second at 48 kHz. With silent input, the onsets found can come only from the patch.
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    ASSERT_TRUE (WavFile::write (input, silence, 48000.0).wasOk());

    // Renders with the tool in a process of its own and returns the onsets of the first channel.
    // The checks inside are EXPECTs because an ASSERT can't be used in a function that returns a
    // value.
    const auto beatsOf = [&] (const juce::String& blocks)
    {
        const auto output = folder.getChildFile ("beats-" + blocks + ".wav");
        const auto run = runTool ({ "render", bundle, input.getFullPathName(), output.getFullPathName(),
                                    "--bpm", "300", "--playing", "--blocks", blocks });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        WavFile::Audio rendered;
        EXPECT_TRUE (WavFile::read (output, rendered).wasOk());
        return findBeatOnsets (rendered.samples.getReadPointer (0), rendered.samples.getNumSamples());
    };

    const auto reference = beatsOf ("64");
    // 300 bpm: a beat every 9600 samples ([vline~] gives each sample the value at its end).
    ASSERT_EQ (reference, (std::vector<int> { 9599, 19199, 28799, 38399, 47999 }));

    // Sizes below, above and not dividing 64, and a mixed list; an empty string from the
    // comparison means that the beats agree.
    for (const auto* blocks : { "1", "37", "100", "512", "1000", "4096", "250,100,17" })
        EXPECT_EQ (compareBeatOnsets (beatsOf (blocks), reference), "") << "blocks " << blocks;
}
