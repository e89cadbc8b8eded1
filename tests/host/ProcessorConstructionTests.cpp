/*
 * Checks what the processor offers the host from the moment it is made: buses, layouts,
 * parameters, console messages and answers taken from the configuration. Tests write a
 * configuration and sometimes a patch into the fixture's folder, load the plug-in from there and
 * ask it questions. The second half is about when the patch opens, since its load messages and
 * sample rate depend on whether the host prepares first or something else needs the patch earlier.
 * Those tests set opensPatchAtOnce to false before loading, then replay different host orders from
 * tables. Each order is judged by the lines the patch printed or the values the host's listener
 * heard.
 */
#include "NamedCases.h"
#include "ProcessorFixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{
    using Level = TarvelinConsoleLevel;
    using Layout = juce::AudioProcessor::BusesLayout;

    // Compared word for word as the first message of an instance, so it has to follow the version
    // numbers the plug-in prints.
    const std::string banner = "Tarvelin 1.0.3 for Pd 0.53.1";

    // A bus reduced to what the tests compare. The channel count is that of the default layout,
    // not of the current one, so a disabled bus still shows its declared size.
    struct BusView
    {
        juce::String name;
        int defaultChannels;
        bool enabled;

        bool operator== (const BusView& other) const
        {
            return name == other.name && defaultChannels == other.defaultChannels && enabled == other.enabled;
        }
    };

    // Makes a failed comparison readable, as "Input 1 2 on".
    std::ostream& operator<< (std::ostream& stream, const BusView& bus)
    {
        return stream << bus.name << " " << bus.defaultChannels << (bus.enabled ? " on" : " off");
    }

    // The position in the list is the bus's index, so the order of declaration is compared as
    // well.
    std::vector<BusView> busesOf (const juce::AudioProcessor& processor, bool isInput)
    {
        std::vector<BusView> buses;

        for (int i = 0; i < processor.getBusCount (isInput); ++i)
        {
            const auto* bus = processor.getBus (isInput, i);
            buses.push_back ({ bus->getName(), bus->getDefaultLayout().size(), bus->isEnabled() });
        }

        return buses;
    }

    // A count of 0 leaves that side without a bus, which is how an instrument with no input is
    // asked for. It isn't the same as a bus with an empty channel set.
    Layout mainLayout (int inputs, int outputs)
    {
        Layout layout;

        if (inputs > 0)
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));

        if (outputs > 0)
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));

        return layout;
    }

    // Prepares the processor and plays one block of ones on both channels: the loudest sample out.
    float playBlockOfOnes (juce::AudioProcessor& processor)
    {
        processor.prepareToPlay (48000, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, 1.0f), buffer.setSample (1, i, 1.0f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        // The magnitude covers both channels, so 0 means that neither let anything through.
        return buffer.getMagnitude (0, 64);
    }
}

using Construction = ProcessorFixture;

//==============================================================================
TEST_F (Construction, WithoutAConfigurationOffersStereoAndReportsWhy)
{
    auto& p = loadWithoutConfiguration();

    EXPECT_EQ (busesOf (p, true), (std::vector<BusView> { { "Input", 2, true } }));
    EXPECT_EQ (busesOf (p, false), (std::vector<BusView> { { "Output", 2, true } }));
    // Fewer channels than stereo are fine on either side, even no input bus, and the two sides
    // needn't match. A third channel on either side is refused.
    EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (2, 2)));
    EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (1, 2)));
    EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (0, 1)));
    EXPECT_FALSE (p.isBusesLayoutSupported (mainLayout (3, 2)));
    EXPECT_FALSE (p.isBusesLayoutSupported (mainLayout (2, 3)));
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_TRUE (p.getParameters().isEmpty());
    // The two errors name the places searched, in order: beside the plug-in first, then in a
    // folder of the plug-in's name.
    EXPECT_EQ (takeConsole(), (Messages {
        { Level::normal, banner },
        { Level::error, "tarvelin can't find the configuration file \"" + path() + "/Probe.txt\"" },
        { Level::error, "tarvelin can't find the configuration file \"" + path() + "/Probe/Probe.txt\"" } }));
}

TEST_F (Construction, AnInstrumentWithoutAConfigurationOffersAStereoOutputOnly)
{
    auto& p = loadFolder (TarvelinModuleKind::instrument);

    // No input bus at all, not a disabled one. A layout that brings an input is therefore refused,
    // even with one channel.
    EXPECT_TRUE (busesOf (p, true).empty());
    EXPECT_EQ (busesOf (p, false), (std::vector<BusView> { { "Output", 2, true } }));
    EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (0, 2)));
    EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (0, 1)));
    EXPECT_FALSE (p.isBusesLayoutSupported (mainLayout (1, 2)));
    EXPECT_FALSE (p.isBusesLayoutSupported (mainLayout (0, 3)));
}

// A configuration meant for the other module: its error, no parameter, no patch, silence.
TEST_F (Construction, AConfigurationForTheOtherModuleOpensNoPatch)
{
    // The kind is that of the module being loaded, and the error names that same kind as the one
    // expected. The configuration written below carries the opposite type.
    const std::pair<TarvelinModuleKind::Kind, std::string> cases[] {
        { TarvelinModuleKind::effect,     "type wrong: effect binary expected." },
        { TarvelinModuleKind::instrument, "type wrong: instrument binary expected." } };

    for (const auto& [kind, error] : cases)
    {
        const auto type = TarvelinModuleKind::getTypeName (TarvelinModuleKind::getOther (kind));
        writeFile ("Probe.txt", std::string ("code Prob\ncompatibility 1.0.3\nbus 2 2\nparam -name A\ntype ") + type);
        // A working patch lies beside the configuration, so hasPatch() being false comes from the
        // wrong type and not from a missing file.
        juce::File (TARVELIN_TEST_DIR "/processor/Probe.pd").copyFileTo (folder.getChildFile ("Probe.pd"));
        auto& p = loadFolder (kind);

        EXPECT_FALSE (p.hasPatch()) << type;
        EXPECT_TRUE (p.getParameters().isEmpty()) << type;
        EXPECT_EQ (takeErrors(), std::vector<std::string> { "tarvelin " + error });

        // The input is all ones, so silence here means that the input isn't passed through either.
        EXPECT_EQ (playBlockOfOnes (p), 0.0f) << type;
    }
}

TEST_F (Construction, EveryInstanceLogsTheBannerAndTheConfigurationErrors)
{
    load ("midiin maybe\nbogus 1\n");
    const auto first = takeConsole();

    // Made from the environment the first instance was loaded with. The errors were found when the
    // configuration was read, yet the second instance has to show them too.
    TarvelinAudioProcessor second (*environment);
    // The test made this instance itself, so it fetches the prints itself before looking into the
    // console.
    second.dequeuePrints();

    const Messages expected { { Level::normal, banner },
                              { Level::error, "tarvelin midiin 'maybe' not a boolean" },
                              { Level::error, "tarvelin bogus unknown option" },
                              { Level::all, "input channels = 2, output channels = 2" } };
    EXPECT_EQ (first, expected);
    // Must stop the test on a mismatch, since the loop below reads a message for every expected
    // index.
    ASSERT_EQ (second.getNumberOfMessages (Level::all), expected.size());

    for (uint64_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (second.getMessage (Level::all, i).text, expected[i].second);
}

//==============================================================================
struct BusCase
{
    std::string lines;
    std::vector<BusView> inputs, outputs;
    // Pairs of main bus channels, inputs first. They are examples on both sides, not the complete
    // set of layouts.
    std::vector<std::pair<int, int>> accepted, refused;
};

std::ostream& operator<< (std::ostream& stream, const BusCase& busCase)
{
    return stream << '"' << busCase.lines << '"';
}

class ConfiguredBuses : public ProcessorFixture, public testing::WithParamInterface<BusCase> {};

// Checks the declared buses first and the layouts after, each with its channel counts in the
// failure text.
TEST_P (ConfiguredBuses, AreDeclaredAndNameTheAcceptedLayouts)
{
    auto& p = load (GetParam().lines);

    EXPECT_EQ (busesOf (p, true), GetParam().inputs);
    EXPECT_EQ (busesOf (p, false), GetParam().outputs);

    for (const auto& [inputs, outputs] : GetParam().accepted)
        EXPECT_TRUE (p.isBusesLayoutSupported (mainLayout (inputs, outputs))) << inputs << " in, " << outputs << " out";

    for (const auto& [inputs, outputs] : GetParam().refused)
        EXPECT_FALSE (p.isBusesLayoutSupported (mainLayout (inputs, outputs))) << inputs << " in, " << outputs << " out";
}

// Each line gives one bus per side, and the first line's are enabled. Layouts must match a line as
// a whole: with "2 2" and "1 1", one in and two out is refused although each number occurs. A
// count of 0 makes no bus on that side, but "0 2" still counts as a layout. With -1 inputs there
// is no input bus, and neither 0 nor 2 inputs are accepted.
INSTANTIATE_TEST_SUITE_P (Lines, ConfiguredBuses, testing::Values (
    BusCase { "", { { "Input 1", 2, true } }, { { "Ouput 1", 2, true } }, { { 2, 2 } }, { { 1, 1 }, { 1, 2 } } },
    BusCase { "bus 2 2\nbus 1 1\n",
              { { "Input 1", 2, true }, { "Input 2", 1, false } },
              { { "Ouput 1", 2, true }, { "Ouput 2", 1, false } },
              { { 2, 2 }, { 1, 1 } }, { { 1, 2 }, { 2, 1 } } },
    BusCase { "bus 0 2\n", {}, { { "Ouput 1", 2, true } }, { { 0, 2 } }, { { 2, 2 }, { 1, 2 } } },
    BusCase { "bus 1 1\nbus 0 2\n",
              { { "Input 1", 1, true } },
              { { "Ouput 1", 1, true }, { "Ouput 2", 2, false } },
              { { 1, 1 }, { 0, 2 } }, { { 2, 2 } } },
    BusCase { "bus 6 8\n", { { "Input 1", 6, true } }, { { "Ouput 1", 8, true } }, { { 6, 8 } }, { { 2, 2 } } },
    BusCase { "bus -1 2\n", {}, { { "Ouput 1", 2, true } }, {}, { { 0, 2 }, { 2, 2 } } }));

//==============================================================================
TEST_F (Construction, AFailedParamLineIsReportedAndTheOthersMoveUp)
{
    // The second line has its minimum above its maximum and is dropped. The error still counts
    // lines as written, "parameter 2", while C moves up to index 1 for the host.
    auto& p = load ("param -name A\nparam -name B -min 1 -max 0\nparam -name C -list x/y\n");

    ASSERT_EQ (p.getParameters().size(), 2);
    EXPECT_EQ (p.getParameters()[0]->getName (128), "A");
    EXPECT_EQ (p.getParameters()[1]->getName (128), "C");
    EXPECT_EQ (p.getParameters()[1]->getParameterIndex(), 1);
    EXPECT_EQ (takeErrors(), std::vector<std::string> { "tarvelin parameter 2: default value out of range" });
}

TEST_F (Construction, AnswersTheHostFromTheConfiguration)
{
    // One line for each answer the host can ask for. "midiin 1" with "midiout 0" shows that the
    // two directions are read separately.
    auto& p = load ("midiin 1\nmidiout 0\nmidionly 1\ntaillength 2.5\nlatency 100\nprogram One\nprogram Two\n");

    EXPECT_EQ (p.getName(), "Probe");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 2.5);
    EXPECT_EQ (p.getNumPrograms(), 2);
    EXPECT_EQ (p.getProgramName (1), "Two");

    // The engine's block delay comes on top of the configuration's latency.
    p.prepareToPlay (48000, 512);
    EXPECT_EQ (p.getLatencySamples(), 100);
    // 512 is a multiple of 64 and added nothing to the 100. A size of 100 isn't and adds 63, which
    // makes 163. Preparing again replaces the engine's part and doesn't pile up.
    p.prepareToPlay (48000, 100);
    EXPECT_EQ (p.getLatencySamples(), 163);
}

TEST_F (Construction, TheTrackPropertiesAreKept)
{
    auto& p = load ("");
    p.updateTrackProperties ({ "Lead vocal", juce::Colours::red });

    EXPECT_EQ (p.getTrackName(), "Lead vocal");
    EXPECT_EQ (p.getTrackColour(), juce::Colours::red);
}

TEST_F (Construction, AnEditorExistsEvenWithoutAValidConfiguration)
{
    // Editors need the GUI side of JUCE. Declared first, it is destroyed last, after the editor.
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& p = loadWithoutConfiguration();

    EXPECT_TRUE (p.hasEditor());
    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_NE (editor, nullptr);
}

TEST_F (Construction, TheLoadingPatchIsHeardBeforeTheHostUsesThePlugin)
{
    // On loading, the patch sends "param set 1 0.25" to the receiver "tarvelin". The patch's
    // parameter 1 is the host's index 0.
    writeFile ("Probe.pd", "#N canvas 0 50 450 300 12;\n"
                           "#X obj 10 10 loadbang;\n"
                           "#X msg 10 40 param set 1 0.25;\n"
                           "#X obj 10 70 s tarvelin;\n"
                           "#X connect 0 0 1 0;\n"
                           "#X connect 1 0 2 0;\n");
    writeFile ("Probe.txt", std::string (validHeader) + "param -name A\n");
    auto& p = loadFolder();

    // No prepareToPlay came before this, so the value can only have arrived while the patch was
    // loading.
    EXPECT_FLOAT_EQ (p.getParameters()[0]->getValue(), 0.25f);
}

// The editor shows the patch's objects: it opens the patch, which keeps its rate.
TEST_F (Construction, WithItsEditorOpenThePatchKeepsTheRateItWasOpenedAt)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // Must be set before loadFolder; otherwise the patch would already be open and the editor
    // would have nothing to open.
    opensPatchAtOnce = false;
    writeFile ("Probe.pd", "#N canvas 0 50 450 300 12;\n"
                           "#X obj 10 10 loadbang;\n"
                           "#X obj 10 40 samplerate~;\n"
                           "#X obj 10 70 print rate;\n"
                           "#X connect 0 0 1 0;\n"
                           "#X connect 1 0 2 0;\n");
    writeFile ("Probe.txt", validHeader);
    auto& p = loadFolder();
    // Drops the messages of the loading, so that the rate line below belongs to the opening by the
    // editor.
    takeConsole();

    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);   // its first tick opens the patch
        // Prepared while the editor is still open. The braces close it before the console is read
        // and before the GUI is shut down.
        p.prepareToPlay (48000, 64);
    }

    // A single rate line: preparing at 48000 Hz didn't load the patch a second time. The other
    // line tells the user why the rate differs from the host's.
    EXPECT_EQ (takePrinted(), (std::vector<std::string> { "rate: 44100",
                                                           "tarvelin the patch keeps the sample rate it was opened at, 44100 Hz: "
                                                           "its editor was opened before the host first prepared it at 48000 Hz" }));
}

// Opened at the host's rate, the patch's load messages show once, as that
// rate gives them; what the console held before the opening stays, and a
// console cleared since loses nothing more.
struct ReopeningCase
{
    std::string name;
    // Stands for a user who clears the console between the loading of the plug-in and the first
    // preparation.
    bool clearedBeforePreparing;
    std::vector<std::string> texts;   // errors and printed lines
};

// googletest finds this by the type of its argument and shows the case's name instead of its raw
// bytes.
void PrintTo (const ReopeningCase& c, std::ostream* os) { *os << c.name; }

class Reopening : public ProcessorFixture, public testing::WithParamInterface<ReopeningCase> {};

TEST_P (Reopening, ShowsTheLoadMessagesOnce)
{
    opensPatchAtOnce = false;
    // "nonsense" is an unknown option, which puts an error in the console that doesn't come from
    // the patch. It must survive the opening.
    auto& p = load ("nonsense\n", "LoadMessages.pd");

    if (GetParam().clearedBeforePreparing)
        takeConsole();

    p.prepareToPlay (48000, 64);
    std::vector<std::string> texts;

    // Detail messages are left out, because the cases list errors and ordinary lines alone.
    for (const auto& [level, text] : takeConsole())
        if (level != Level::all)
            texts.push_back (text);

    // Order counts as well: the banner and the configuration's error come first, then the patch's
    // own messages, each of them once.
    EXPECT_EQ (texts, GetParam().texts);
}

// LoadMessages.pd fails to create an object at any rate, prints its rate, and
// "error: 48000" at 48000 Hz and above.
INSTANTIATE_TEST_SUITE_P (AtTheHostsRate, Reopening, testing::Values (
    ReopeningCase { "AfterTheConfigurationsMessages", false,
                    { banner, "tarvelin nonsense unknown option",
                      "nosuchobject", "... couldn't create", "rate: 48000", "48000" } },
    ReopeningCase { "InAConsoleClearedSince", true,
                    { "nosuchobject", "... couldn't create", "rate: 48000", "48000" } }),
    nameOf<ReopeningCase>);

// Without its patch the plug-in still runs: silence out, the engine's complaint in the console.
TEST_F (Construction, AMissingPatchLeavesAPluginThatPlaysSilence)
{
    // Only the configuration is written, with no patch beside it. The parameter must exist all the
    // same, because it comes from the configuration.
    writeFile ("Probe.txt", std::string (validHeader) + "param -name A\n");
    auto& p = loadFolder();
    EXPECT_FALSE (p.hasPatch());
    EXPECT_EQ (p.getParameters().size(), 1);

    EXPECT_EQ (playBlockOfOnes (p), 0.0f);
    const auto errors = takeErrors();
    // Guards front(), which may not be called on an empty vector.
    ASSERT_FALSE (errors.empty());
    // Looks for the file name alone and leaves the engine free in its wording.
    EXPECT_NE (errors.front().find ("Probe.pd"), std::string::npos) << errors.front();
}

// Whatever the host does before it first prepares, the patch loads once: at
// the host's rate, or at the rate the plug-in was made with when its editor
// or a save needed the patch before (the console then says why).
struct OpeningCase
{
    std::string name;
    // Does what the host does before preparing. It returns an editor that should stay open during
    // the preparation, or null for none.
    std::function<std::unique_ptr<juce::AudioProcessorEditor> (TarvelinAudioProcessor&)> beforePreparing;
    // 48000 when the preparation opens the patch, 44100 when something opened it earlier.
    int loadRate;
    std::string told;   // the console's word on the rate kept, if any
};

void PrintTo (const OpeningCase& c, std::ostream* os) { *os << c.name; }

class OpeningOnce : public ProcessorFixture, public testing::WithParamInterface<OpeningCase> {};

TEST_P (OpeningOnce, LoadsThePatchOnce)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    opensPatchAtOnce = false;
    auto& p = loadModuleFixture ("Opened");

    {
        // Held in this scope, so a returned editor stays open through the preparation and is
        // closed before the console is read.
        auto editor = GetParam().beforePreparing (p);
        p.prepareToPlay (48000, 64);

        // An editor opened after the preparation opens nothing.
        if (editor == nullptr)
            editor.reset (p.createEditorIfNeeded());
    }

    // The patch prints its rate once per load, so the number of "rate: " lines is the number of
    // loads.
    std::vector<std::string> rates, told;

    for (const auto& text : takePrinted())
    {
        if (text.rfind ("rate: ", 0) == 0)
            rates.push_back (text);
        else if (text.rfind ("tarvelin the patch keeps", 0) == 0)
            told.push_back (text);
    }

    // Comparing with a list of one catches both a second load and a load that never happened.
    EXPECT_EQ (rates, std::vector<std::string> { "rate: " + std::to_string (GetParam().loadRate) });
    EXPECT_EQ (told, GetParam().told.empty() ? std::vector<std::string> {} : std::vector<std::string> { GetParam().told });
}

namespace
{
    using Editor = std::unique_ptr<juce::AudioProcessorEditor>;
    // The common start of the two explanations; the cases add the reason, either the editor or a
    // save.
    const std::string kept = "tarvelin the patch keeps the sample rate it was opened at, 44100 Hz: ";

    // The editor's first tick opens the patch.
    Editor openEditor (TarvelinAudioProcessor& p)
    {
        Editor editor (p.createEditorIfNeeded());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        return editor;
    }

    // The saved bytes are thrown away: what matters is whether asking for them makes the plug-in
    // open its patch.
    void saveState (TarvelinAudioProcessor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
    }
}

// A save alone opens nothing, and neither does restoring a state and saving again. A program
// chosen before the save does need the patch, so it loads at 44100. An editor counts once it has
// ticked: merely created, it leaves the opening to the preparation, and closed after its tick, the
// patch stays at 44100.
INSTANTIATE_TEST_SUITE_P (HostOrders, OpeningOnce, testing::Values (
    OpeningCase { "NothingBefore", [] (auto&) { return Editor(); }, 48000, "" },
    OpeningCase { "SaveWithNothingGiven", [] (auto& p) { saveState (p); return Editor(); }, 48000, "" },
    OpeningCase { "StateSavedAndRestored", [] (auto& p)
                  {
                      juce::MemoryBlock state;
                      p.getStateInformation (state);
                      p.setStateInformation (state.getData(), (int) state.getSize());
                      saveState (p);
                      return Editor();
                  }, 48000, "" },
    OpeningCase { "EditorOpenWhilePreparing", [] (auto& p) { return openEditor (p); }, 44100,
                  kept + "its editor was opened before the host first prepared it at 48000 Hz" },
    OpeningCase { "EditorClosedBeforePreparing", [] (auto& p) { openEditor (p); return Editor(); }, 44100,
                  kept + "its editor was opened before the host first prepared it at 48000 Hz" },
    OpeningCase { "EditorTickingOnlyAfterPreparing", [] (auto& p) { return Editor (p.createEditorIfNeeded()); }, 48000, "" },
    OpeningCase { "ProgramThenSave", [] (auto& p) { p.setCurrentProgram (1); saveState (p); return Editor(); }, 44100,
                  kept + "the host saved its state before it first prepared it at 48000 Hz" }),
    nameOf<OpeningCase>);

// The first load tells the host what the patch set of the values the host
// didn't give, and nothing of those it gave: a value it then lost would come
// back to the plug-in with the host's next blocks.
struct FirstLoadCase
{
    std::string name;
    std::function<void (TarvelinAudioProcessor&)> hostGives;
    // True when the patch's value stands and the host must be told; false when the host's own
    // value has to win.
    bool hostHearsThePatchsValue;
};

void PrintTo (const FirstLoadCase& c, std::ostream* os) { *os << c.name; }

class FirstLoad : public ProcessorFixture, public testing::WithParamInterface<FirstLoadCase>
{
protected:
    // What the host hears of the first parameter.
    struct HeardValues  : public juce::AudioProcessorListener
    {
        // The value arrives in the host's range of 0 to 1. Other parameters are ignored, so the
        // test speaks about the first alone.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (index == 0)
                values.push_back (value);
        }

        // The listener interface demands this function; changes of latency or program don't matter
        // here.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<float> values;
    };
};

TEST_P (FirstLoad, TellsTheHostOnlyWhatThePatchSetOfWhatTheHostDidNotGive)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    opensPatchAtOnce = false;
    auto& p = loadModuleFixture ("Opened");
    GetParam().hostGives (p);

    HeardValues heard;
    // Added after hostGives, so that the host's own actions aren't heard. It is removed before
    // heard goes out of scope, since the processor would otherwise keep a pointer to it.
    p.addListener (&heard);
    p.prepareToPlay (48000, 64);
    p.removeListener (&heard);

    const auto patchsValue = 0.25f;   // its loadbang sets the gain to 0.5 of 0 to 2
    // At most one call is allowed: a value sent twice fails like one not sent at all.
    EXPECT_EQ (heard.values, GetParam().hostHearsThePatchsValue ? std::vector<float> { patchsValue } : std::vector<float> {});
}

INSTANTIATE_TEST_SUITE_P (HostOrders, FirstLoad, testing::Values (
    FirstLoadCase { "NothingGiven", [] (auto&) {}, true },
    FirstLoadCase { "ParameterAtItsDefault", [] (auto& p) { p.getParameters()[0]->setValue (0.5f); }, true },
    FirstLoadCase { "ParameterMoved", [] (auto& p) { p.getParameters()[0]->setValue (0.875f); }, false },
    FirstLoadCase { "StateRestored", [] (auto& p)
                    {
                        juce::MemoryBlock state;
                        p.getParameters()[0]->setValue (0.75f);
                        p.getStateInformation (state);
                        p.setStateInformation (state.getData(), (int) state.getSize());
                    }, false }),
    nameOf<FirstLoadCase>);
