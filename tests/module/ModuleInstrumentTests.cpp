// The instrument module through its VST3 interfaces: what a host sees of it,
// its buses, the notes it plays, the configurations it refuses, its state and
// programs; and the effect module refusing an instrument's configuration.

#include "ModuleFixture.h"

#include <MidiSequenceFile.h>
#include <WavFile.h>

namespace
{
    // The case tables below hold references to these three files, which therefore have to outlive
    // the tests.
    const juce::File effectModule { TARVELIN_BUILT_MODULE };
    const juce::File instrumentModule { TARVELIN_BUILT_INSTRUMENT };
    const juce::File audioEffectModule { TARVELIN_BUILT_AUDIO_EFFECT };

    // Both multiples of the engine's tick, so that a note lands on a tick however MIDI is timed within a block.
    constexpr int noteOnSample = 4800;
    constexpr int noteOffSample = 9600;
    // At 48000 Hz this is 0.3 seconds: a third of silence, a third with the note, a third of
    // silence.
    constexpr int renderedSamples = 14400;
    // The type chooses the overload of noteOn: juce::uint8 means a velocity from 0 to 127, a float
    // one from 0 to 1.
    constexpr juce::uint8 velocity = 100;

    // The time stamps are sample positions, not seconds; whoever plays or writes the sequence has
    // to take them as such.
    juce::MidiMessageSequence makeOneNote()
    {
        juce::MidiMessageSequence notes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, velocity), noteOnSample);
        notes.addEvent (juce::MidiMessage::noteOff (1, 60), noteOffSample);
        return notes;
    }

    // Silence, then velocity / 127 on every channel while the note is held, then silence.
    void expectOneNote (const juce::AudioBuffer<float>& audio)
    {
        // Checked first, since the ranges read below must lie inside the buffer.
        ASSERT_EQ (audio.getNumChannels(), 2);
        ASSERT_EQ (audio.getNumSamples(), renderedSamples);
        const auto held = velocity / 127.0f;

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (audio.getMagnitude (channel, 0, noteOnSample), 0.0f);
            // A minimum and a maximum that both equal 100 / 127, about 0.787, leave no other value
            // in between: each held sample is exact, from the first to the last.
            EXPECT_EQ (audio.findMinMax (channel, noteOnSample, noteOffSample - noteOnSample), juce::Range<float> (held, held));
            EXPECT_EQ (audio.getMagnitude (channel, noteOffSample, renderedSamples - noteOffSample), 0.0f);
        }
    }
}

class ModuleInstrumentTest  : public ModuleFixture
{
protected:
    /** A bundle NAME of the Synth fixture's patch, made from the module, with this configuration. */
    PluginBundle makeSynth (const juce::String& name, const juce::File& module, const juce::String& configuration)
    {
        // The fixture's configuration is copied first and then overwritten inside the bundle,
        // which leaves the fixture's own file as it was. This has to happen before the plug-in is
        // loaded.
        auto bundle = makeBundle (name, "Synth", module);
        EXPECT_TRUE (bundle.getConfigurationFile().replaceWithText (configuration));
        return bundle;
    }

    // The tool takes its arguments as text, so files in the test's folder are passed by full path.
    juce::String pathOf (const juce::String& fileName) const
    {
        return folder.getChildFile (fileName).getFullPathName();
    }
};

TEST_F (ModuleInstrumentTest, HostSeesAnInstrument)
{
    const auto plugin = load (makeBundle ("Synth", "Synth", instrumentModule));
    ASSERT_NE (plugin, nullptr);

    // The part before the bar is the VST3 main category, by which hosts tell instruments from
    // effects.
    EXPECT_EQ (plugin->getDescription().category, "Instrument|Synth");
    EXPECT_TRUE (plugin->getDescription().isInstrument);
    EXPECT_EQ (plugin->getInstance().getName(), "Synth");
    EXPECT_TRUE (plugin->getInstance().acceptsMidi());
}

TEST_F (ModuleInstrumentTest, BusesFollowTheConfigurationWithAnOutputOnlyFallback)
{
    // With no bus line or no configuration at all, the expected buses are those of "bus 0 2": no
    // input and a stereo output.
    struct Case { const char* bus; bool withConfiguration; int inputBuses; int inputs; int outputs; };
    const Case cases[] {
        { "bus 0 2", true,  0, 0, 2 },
        { "bus 2 2", true,  1, 2, 2 },
        { "",        true,  0, 0, 2 },   // no bus line
        { "",        false, 0, 0, 2 },   // no configuration file
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // The number keeps the bundles apart, as all four are made in the same folder.
        const auto bundle = makeSynth ("Synth" + juce::String (i), instrumentModule,
                                       juce::String ("code Synt\ntype instrument\ncompatibility 1.0.3\n") + c.bus);

        if (! c.withConfiguration)
        {
            // The file is removed after the bundle is made, because making one needs a
            // configuration as a source. The braces keep the macro's hidden branches out of the
            // surrounding if.
            ASSERT_TRUE (bundle.getConfigurationFile().deleteFile());
        }

        const auto plugin = load (bundle);
        ASSERT_NE (plugin, nullptr) << c.bus;
        const auto& instance = plugin->getInstance();

        EXPECT_EQ (instance.getBusCount (true), c.inputBuses) << c.bus << " " << c.withConfiguration;
        EXPECT_EQ (instance.getTotalNumInputChannels(), c.inputs) << c.bus << " " << c.withConfiguration;
        EXPECT_EQ (instance.getTotalNumOutputChannels(), c.outputs) << c.bus << " " << c.withConfiguration;
    }
}

// The tool renders a plug-in without input for --length seconds, playing the MIDI file's notes.
TEST_F (ModuleInstrumentTest, NotesOfAMidiFileSoundAtTheirTimes)
{
    const auto bundle = makeBundle ("Synth", "Synth", instrumentModule);
    ASSERT_TRUE (MidiSequenceFile::write (folder.getChildFile ("notes.mid"), makeOneNote(), 48000.0, 120.0).wasOk());

    // The length has to be 0.3: at 48000 Hz that is 14400 samples, the size that expectOneNote
    // insists on.
    const auto run = runTool ({ "render", bundle.getFolder().getFullPathName(), pathOf ("out.wav"), "--length", "0.3",
                                "--block", "64", "--midi-in", pathOf ("notes.mid") });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    WavFile::Audio output;
    ASSERT_TRUE (WavFile::read (folder.getChildFile ("out.wav"), output).wasOk());
    // The positions of the note are counted in samples, so they stand for the intended times only
    // at this rate.
    EXPECT_EQ (output.sampleRate, 48000.0);
    expectOneNote (output.samples);
}

TEST_F (ModuleInstrumentTest, NotesPlayedInProcessAtEveryBlockSizeThatMeetsTheirTicks)
{
    const auto plugin = load (makeBundle ("Synth", "Synth", instrumentModule));
    ASSERT_NE (plugin, nullptr);

    // 4800 is a multiple of each size (75, 15 and 1 blocks), so both note events fall on the start
    // of a block. The buffer has no channels and only carries the length. One plug-in plays all
    // three in turn, which works because each render ends with the note released.
    for (const int blockSize : { 64, 320, 4800 })
        expectOneNote (render (*plugin, juce::AudioBuffer<float> (0, renderedSamples), { blockSize }, makeOneNote()).audio);
}

TEST_F (ModuleInstrumentTest, LengthIsRefusedForAPluginWithAnInputAndWithoutAValue)
{
    const auto effect = makeBundle ("Through", "Through").getFolder().getFullPathName();
    const auto instrument = makeBundle ("Synth", "Synth", instrumentModule).getFolder().getFullPathName();

    // Exit code 2 stands for each refusal here: a length for an effect that has an input, a length
    // of 0, a missing value, and an input file for an instrument.
    const auto withInput = runTool ({ "render", effect, pathOf ("out.wav"), "--length", "1" });
    EXPECT_EQ (withInput.exitCode, 2);
    EXPECT_TRUE (withInput.output.contains ("--length is for plug-ins without audio input")) << withInput.output;
    EXPECT_EQ (runTool ({ "render", instrument, pathOf ("out.wav"), "--length", "0" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", instrument, pathOf ("out.wav"), "--length" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", instrument, pathOf ("in.wav"), pathOf ("out.wav"), "--length", "1" }).exitCode, 2);
    // All the runs name the same output file, so this one check covers them all.
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// A configuration for the other module is refused: its message in the console, no patch, no sound.
TEST_F (ModuleInstrumentTest, ConfigurationForTheOtherModuleIsRefusedAndPlaysNothing)
{
    struct Case { const juce::File& module; const char* type; const char* error; };
    const Case cases[] {
        { instrumentModule, "effect",     "tarvelin type wrong: instrument binary expected." },
        { effectModule,     "instrument", "tarvelin type wrong: effect binary expected." },
    };

    for (const auto& c : cases)
    {
        // The type line is the only difference between the two configurations, and it also goes
        // into the bundle's name to keep the two apart.
        const auto plugin = load (makeSynth (juce::String ("Synth") + c.type, c.module, juce::String ("code Synt\ncompatibility 1.0.3\nmidiin 1\nbus 2 2\ntype ") + c.type));
        // A refused configuration doesn't keep the plug-in from loading: the host gets an instance
        // that reports the error and stays silent.
        ASSERT_NE (plugin, nullptr) << c.type;

        EXPECT_TRUE (consoleHas (*plugin, "Error", c.error)) << c.type;
        EXPECT_FALSE (consoleHas (*plugin, "Error", "tarvelin type not defined.")) << c.type;
        // Both noise and a note are sent, so silence shows that neither audio nor MIDI gets
        // through.
        const auto audio = render (*plugin, makeNoise (2, renderedSamples), { 64 }, makeOneNote()).audio;
        EXPECT_EQ (audio.getMagnitude (0, renderedSamples), 0.0f) << c.type;
    }
}

TEST_F (ModuleInstrumentTest, StateAndProgramsRoundTrip)
{
    const auto bundle = makeBundle ("Synth", "Synth", instrumentModule);
    // Declared outside the block below, at whose end the saving plug-in is gone: the state is all
    // that passes from it to the restoring one.
    juce::MemoryBlock state;

    {
        const auto saving = load (bundle);
        ASSERT_NE (saving, nullptr);
        auto& instance = saving->getInstance();
        ASSERT_EQ (instance.getNumPrograms(), 3);
        EXPECT_EQ (instance.getProgramName (2), "Third");

        // Program 3 has the patch set its parameter to 3, which JUCE's host
        // learns back only through the state (see ModuleAudioTests).
        instance.setCurrentProgram (2);
        // Two blocks of 64, which let the patch act on the program change before the state is
        // taken.
        render (*saving, juce::AudioBuffer<float> (0, 128), { 64 });
        EXPECT_EQ (instance.getCurrentProgram(), 2);
        instance.getStateInformation (state);
    }

    const auto restoring = load (bundle);
    ASSERT_NE (restoring, nullptr);
    auto& instance = restoring->getInstance();
    // A new instance must show another value than the saved one, or the "3" below would prove
    // nothing.
    ASSERT_EQ (instance.getParameters()[0]->getCurrentValueAsText(), "1");

    instance.setStateInformation (state.getData(), (int) state.getSize());

    // Read before any block is played, so the host has the restored value without the patch's
    // help.
    EXPECT_EQ (instance.getParameters()[0]->getCurrentValueAsText(), "3");
    EXPECT_EQ (instance.getNumPrograms(), 3);
    // The restored instance must still play; a state that loads but leaves the patch mute would
    // fail here.
    expectOneNote (render (*restoring, juce::AudioBuffer<float> (0, renderedSamples), { 64 }, makeOneNote()).audio);
}

// tarvelin new takes the module from the configuration's type unless it is given.
// An effect takes the effect module with "midiin 1", the audio effect module without.
TEST_F (ModuleInstrumentTest, NewChoosesTheModuleFromTheType)
{
    struct Case { const char* name; const char* fixture; juce::StringArray extra; const juce::File& module; };
    // The last case gives the effect module to a configuration of type instrument: the --module
    // option wins over the type.
    const Case cases[] {
        { "Synth",     "Synth",     {},                                               instrumentModule },
        { "Through",   "Through",   {},                                               audioEffectModule },
        { "Transpose", "Transpose", {},                                               effectModule },
        { "Forced",    "Synth",     { "--module", effectModule.getFullPathName() },   effectModule },
    };

    for (const auto& c : cases)
    {
        juce::StringArray arguments { "new", c.name, "--patch", getFixtureFile (juce::String (c.fixture) + ".pd").getFullPathName(),
                                      "--config", getFixtureFile (juce::String (c.fixture) + ".txt").getFullPathName(),
                                      "--into", folder.getFullPathName() };
        // The extra arguments go after the common ones, so one command line serves all the cases.
        arguments.addArray (c.extra);
        const auto run = runTool (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const PluginBundle bundle (folder.getChildFile (juce::String (c.name) + ".vst3"));
        // The chosen module can be told only by its content, since the copy in the bundle is named
        // after the plug-in.
        EXPECT_TRUE (bundle.getModuleFile().hasIdenticalContentTo (c.module)) << c.name;
    }
}

TEST_F (ModuleInstrumentTest, InfoShowsTheCategory)
{
    const auto bundle = makeBundle ("Synth", "Synth", instrumentModule).getFolder().getFullPathName();

    const auto text = runTool ({ "info", bundle });
    ASSERT_EQ (text.exitCode, 0) << text.output;
    // The leading spaces, the padding and the line break are part of the match, so the layout of
    // the tool's text is checked along with the value.
    EXPECT_TRUE (text.output.contains ("  category    Instrument|Synth\n")) << text.output;
    EXPECT_TRUE (text.output.contains ("  instrument  yes\n")) << text.output;

    // Text that isn't valid JSON parses to an empty value, whose category is an empty string and
    // fails the next check.
    const auto json = juce::JSON::parse (runTool ({ "info", bundle, "--json" }).output);
    EXPECT_EQ (json["category"].toString(), "Instrument|Synth");
    EXPECT_TRUE ((bool) json["isInstrument"]);
    EXPECT_EQ (json["inputBuses"].size(), 0);
}
