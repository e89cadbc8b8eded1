// The LV2 modules through a lilv-based host: they play as the VST3 module
// plays, hear and tell parameters by their properties, keep their state and
// choose programs by presets; their descriptions pass LV2's own checks.

#include "BeatOnsets.h"
#include "Lv2Host.h"
#include "ModuleFixture.h"

#include <ModuleConsole.h>
#include <WavFile.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int numSamples = 4096;

    // Through.pd scales both channels by Gain (0 to 2) and sets Level to 0.25 as it loads.
    // Opened.pd scales the left by Gain, the right by its state, which program N sets to N / 8.
    std::string propertyOf (const Lv2Host& host, const std::string& name)  { return host.getUri() + "#" + name; }
}

class Lv2Module  : public ModuleFixture
{
protected:
    PluginBundle makeLv2Bundle (const juce::String& fixture, const juce::File& module = juce::File (TARVELIN_BUILT_LV2_MODULE))
    {
        const auto result = PluginBundle::create (fixture, getSources (fixture, module), folder, true, nullptr, PluginBundle::Format::lv2);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return PluginBundle (folder.getChildFile (fixture + ".lv2"));
    }

    static void expectSame (const juce::AudioBuffer<float>& played, const juce::AudioBuffer<float>& expected)
    {
        ASSERT_EQ (played.getNumChannels(), expected.getNumChannels());

        for (int channel = 0; channel < expected.getNumChannels(); ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (played.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
    }

    static void expectScaled (const juce::AudioBuffer<float>& played, const juce::AudioBuffer<float>& input, float left, float right)
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            ASSERT_EQ (played.getSample (0, i), input.getSample (0, i) * left) << "sample " << i;
            ASSERT_EQ (played.getSample (1, i), input.getSample (1, i) * right) << "sample " << i;
        }
    }
};

TEST_F (Lv2Module, PlaysAsTheVst3ModuleWithAParameterSetByItsProperty)
{
    const auto input = makeNoise (2, numSamples);
    Lv2Host host (makeLv2Bundle ("Through").getFolder(), rate, 64);
    ASSERT_TRUE (host.isLoaded());
    host.setParameter (propertyOf (host, "Gain"), 1.5f);
    const auto played = host.render (input, 2);

    const auto vst3 = loadFixture ("Through");
    vst3->getInstance().getParameters()[0]->setValue (0.75f);
    expectSame (played, render (*vst3, input, { 64 }).audio);
}

TEST_F (Lv2Module, TellsTheHostWhatThePatchSetAsItLoaded)
{
    Lv2Host host (makeLv2Bundle ("Through").getFolder(), rate, 64);
    ASSERT_TRUE (host.isLoaded());
    host.render (makeNoise (2, 256), 2);

    const auto changes = host.takeParameterChanges();
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::pair (propertyOf (host, "Level"), 0.25f)), changes.end());
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::pair (propertyOf (host, "Gain"), 1.0f)), changes.end());
}

TEST_F (Lv2Module, APresetChoosesItsProgram)
{
    const auto input = makeNoise (2, numSamples);
    const auto bundle = makeLv2Bundle ("Opened");

    for (const int program : { 1, 2 })
    {
        Lv2Host host (bundle.getFolder(), rate, 64);
        ASSERT_TRUE (host.isLoaded());
        host.applyPreset (host.getUri() + "#preset" + std::to_string (program));
        expectScaled (host.render (input, 2), input, 0.5f, (float) program / 8.0f);
    }
}

// The patch's own data travels with the parameters; the host then hears every value.
TEST_F (Lv2Module, AStateSavedAndRestoredPlaysTheSameInAnotherInstance)
{
    const auto input = makeNoise (2, numSamples);
    const auto bundle = makeLv2Bundle ("Opened");
    std::string state;

    {
        Lv2Host saving (bundle.getFolder(), rate, 64);
        ASSERT_TRUE (saving.isLoaded());
        saving.applyPreset (saving.getUri() + "#preset2");
        saving.setParameter (propertyOf (saving, "Gain"), 1.5f);
        saving.render (input, 2);
        state = saving.saveState();
    }

    Lv2Host restored (bundle.getFolder(), rate, 64);
    ASSERT_TRUE (restored.isLoaded());
    restored.render (input, 2);
    restored.takeParameterChanges();
    restored.restoreState (state);
    expectScaled (restored.render (input, 2), input, 1.5f, 0.25f);

    const auto changes = restored.takeParameterChanges();
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::pair (propertyOf (restored, "Gain"), 1.5f)), changes.end());
}

TEST_F (Lv2Module, AnInstrumentPlaysTheHostsNotesAsTheVst3Module)
{
    const auto silence = juce::AudioBuffer<float> (0, numSamples);
    Lv2Host host (makeLv2Bundle ("Synth", juce::File (TARVELIN_BUILT_LV2_INSTRUMENT)).getFolder(), rate, numSamples);
    ASSERT_TRUE (host.isLoaded());
    host.addMidi (100, { 0x90, 60, 100 });
    host.addMidi (3000, { 0x80, 60, 0 });
    const auto played = host.render (silence, 2);

    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    notes.addEvent (juce::MidiMessage::noteOff (1, 60), 3000);
    const auto vst3 = load (makeBundle ("Synth", "Synth", juce::File (TARVELIN_BUILT_INSTRUMENT)));
    const auto expected = render (*vst3, silence, { numSamples }, notes).audio;

    EXPECT_GT (expected.getMagnitude (0, numSamples), 0.0f);
    expectSame (played, expected);
}

// lilv's lv2info reads the description the tool made, under the URI asked for;
// sord_validate checks it against the LV2 vocabularies Debian installs in /usr/lib/lv2.
TEST_F (Lv2Module, TheToolsDescriptionPassesLv2infoAndSordValidate)
{
    const auto made = runTool ({ "new", "Keeper", "--patch", getFixtureFile ("Kept.pd").getFullPathName(),
                                 "--config", getFixtureFile ("Kept.txt").getFullPathName(), "--format", "lv2",
                                 "--uri", "https://example.org/plugins/keeper", "--into", folder.getFullPathName() });
    ASSERT_EQ (made.exitCode, 0) << made.output;

    juce::ChildProcess info;
    ASSERT_TRUE (info.start (juce::StringArray { "env", "LV2_PATH=" + folder.getFullPathName(), "lv2info", "https://example.org/plugins/keeper" },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto described = info.readAllProcessOutput();
    EXPECT_TRUE (described.contains ("Name:              Keeper")) << described;
    EXPECT_TRUE (described.contains ("Class:             Plugin")) << described;
    EXPECT_TRUE (described.contains ("https://example.org/plugins/keeper#editor")) << described;
    EXPECT_TRUE (described.contains ("Class:  http://lv2plug.in/ns/extensions/ui#X11UI")) << described;
    EXPECT_TRUE (described.contains ("First") && described.contains ("Second")) << described;
    EXPECT_FALSE (described.containsIgnoreCase ("error")) << described;

    juce::StringArray validate { "sord_validate" };

    for (const auto& vocabulary : juce::File ("/usr/lib/lv2").findChildFiles (juce::File::findFiles, true, "*.ttl"))
        validate.add (vocabulary.getFullPathName());

    for (const auto& file : folder.getChildFile ("Keeper.lv2").findChildFiles (juce::File::findFiles, false, "*.ttl"))
        validate.add (file.getFullPathName());

    juce::ChildProcess validator;
    ASSERT_TRUE (validator.start (validate, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto validated = validator.readAllProcessOutput();
    EXPECT_TRUE (validated.contains ("Found 0 errors")) << validated;
}

// The host tells the transport once; the plug-in keeps it and moves it on
// with every block, so that a beat-synced patch keeps the beat.
TEST_F (Lv2Module, TheTransportToldOnceMovesOnWithTheBlocks)
{
    const auto bundle = makeLv2Bundle ("Beats");
    juce::AudioBuffer<float> silence (2, 50000);
    silence.clear();

    for (const int blockSize : { 64, 100, 1000 })
    {
        Lv2Host host (bundle.getFolder(), rate, blockSize);
        ASSERT_TRUE (host.isLoaded());
        host.setTransport (300.0, true);
        const auto played = host.render (silence, 2);

        // The output is as late as the latency the host is told, which it compensates.
        auto onsets = findBeatOnsets (played.getReadPointer (0), played.getNumSamples());
        onsets.resize (std::min<size_t> (onsets.size(), 5));

        for (auto& onset : onsets)
            onset -= (int) host.getLatency();

        // 300 bpm: a beat every 9600 samples, as the VST3 module renders them at blocks of 64.
        EXPECT_EQ (compareBeatOnsets (onsets, { 9599, 19199, 28799, 38399, 47999 }), "") << "blocks of " << blockSize;
    }
}

TEST_F (Lv2Module, ReportsItsLatencyAndSendsThePatchsMidiAtItsSample)
{
    // Blocks of 100 make the patch's ticks late: the latency the host is told.
    Lv2Host host (makeLv2Bundle ("MidiTiming").getFolder(), rate, 100);
    ASSERT_TRUE (host.isLoaded());
    host.addMidi (37, { 0x90, 64, 90 });
    host.render (makeNoise (2, 400), 2);

    const auto vst3 = loadFixture ("MidiTiming");
    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 37);
    const auto expected = render (*vst3, makeNoise (2, 400), { 100 }, notes);

    std::vector<std::pair<int, std::vector<uint8_t>>> expectedMidi;

    for (const auto* event : expected.midi)
        expectedMidi.emplace_back ((int) event->message.getTimeStamp() + expected.latency,
                                   std::vector<uint8_t> (event->message.getRawData(), event->message.getRawData() + event->message.getRawDataSize()));

    EXPECT_GT (expected.latency, 0);
    EXPECT_FALSE (expectedMidi.empty());
    EXPECT_EQ (host.takeMidi(), expectedMidi);
    EXPECT_EQ (host.getLatency(), (float) expected.latency);
}

// Hosts read the ports and parameters from the description written when the
// bundle was made: a configuration changed since is an error for the plug-in's
// console and for check, which otherwise checks the LV2 bundle as the VST3 one.
TEST_F (Lv2Module, AConfigurationChangedAfterTheBundleWasMadeIsToldByTheConsoleAndByCheck)
{
    const auto bundle = makeLv2Bundle ("Through");
    const auto told = "changed after the LV2 bundle was made";
    const auto clean = runTool ({ "check", bundle.getFolder().getFullPathName() });
    EXPECT_EQ (clean.exitCode, 0) << clean.output;
    EXPECT_EQ (clean.output, "");

    ASSERT_TRUE (bundle.getConfigurationFile().appendText ("param -name Extra\n"));
    const auto changed = runTool ({ "check", bundle.getFolder().getFullPathName() });
    EXPECT_EQ (changed.exitCode, 1);
    EXPECT_TRUE (changed.output.contains ("Error: Through.txt " + juce::String (told))) << changed.output;

    Lv2Host host (bundle.getFolder(), rate, 64);
    ASSERT_TRUE (host.isLoaded());
    const ModuleConsole console (bundle.getModuleFile());
    const auto messages = console.read (0);
    EXPECT_TRUE (std::any_of (messages.begin(), messages.end(), [&] (const auto& m) { return m.text.contains (told); }));
}

// jalv, on a JACK server with the dummy driver, plays the plug-in: Tone.pd's
// tone of amplitude 0.5 comes out of both channels.
TEST_F (Lv2Module, JalvPlaysItOnJackdsDummyDriver)
{
#ifdef TARVELIN_JALV_CANT_LOAD_THE_MODULE
    GTEST_SKIP() << "jalv, built without the sanitizer, can't load this build's module";
#endif
    const auto bundle = makeLv2Bundle ("Tone");
    const auto recorded = folder.getChildFile ("played.wav");
    juce::ChildProcess jalv;
    ASSERT_TRUE (jalv.start (juce::StringArray { "bash", TARVELIN_TEST_DIR "/lv2/jalv-plays.sh", folder.getFullPathName(),
                                                 "urn:tarvelin:Tone:Tone", recorded.getFullPathName() },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto said = jalv.readAllProcessOutput();
    ASSERT_EQ (jalv.getExitCode(), 0u) << said;

    WavFile::Audio played;
    ASSERT_TRUE (WavFile::read (recorded, played).wasOk());
    ASSERT_EQ (played.samples.getNumChannels(), 2);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR (played.samples.getMagnitude (channel, 0, played.samples.getNumSamples()), 0.5f, 0.01f) << "channel " << channel;
}
