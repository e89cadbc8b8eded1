// The tarvelin command-line tool, run as a program: exit statuses, bundles it
// makes, what info reports, renders with files.

#include "ModuleFixture.h"
#include "NamedCases.h"

#include <MidiSequenceFile.h>
#include <WavFile.h>

#include <cmath>

// Runs the command-line tool as a program through runTool and judges it by its exit status, its
// printed text and the files it leaves. The fixture's helpers prepare what a run needs in the
// test's own folder (bundles, noise, paths) and read back the WAV it wrote. The tests expect 0 for
// success, 1 when check finds faults or a render breaks off, and 2 when the arguments or the files
// they name can't be used. Bundles the tool makes are loaded or checked again, and rendered audio
// is compared with the input or an in-process render, mostly sample for sample.
class ModuleToolTest  : public ModuleFixture
{
protected:
    // Builds the path without looking at the disk, so tests can also name files the tool has yet
    // to write and files that must not exist.
    juce::String pathOf (const juce::String& fileName) const
    {
        return folder.getChildFile (fileName).getFullPathName();
    }

    // The one name serves as both arguments of makeBundle. The tool runs as a program of its own,
    // so it gets the bundle as a path and not as an object.
    juce::String makeBundlePath (const juce::String& fixture)
    {
        return makeBundle (fixture, fixture).getFolder().getFullPathName();
    }

    // Writes 4000 samples on two channels at 44100 Hz and returns the same buffer, the reference
    // for later comparisons. The write is checked with EXPECT because GoogleTest's ASSERT macros
    // return without a value and don't compile in a function that returns one.
    juce::AudioBuffer<float> writeNoise (const juce::String& fileName)
    {
        auto noise = makeNoise (2, 4000);
        EXPECT_TRUE (WavFile::write (folder.getChildFile (fileName), noise, 44100.0).wasOk());
        return noise;
    }

    // A failed read is recorded but still returns, so the tests that compare whole files assert
    // the sample count before they index into the result.
    WavFile::Audio readWav (const juce::String& fileName) const
    {
        WavFile::Audio audio;
        EXPECT_TRUE (WavFile::read (folder.getChildFile (fileName), audio).wasOk());
        return audio;
    }
};

TEST_F (ModuleToolTest, CheckOfACleanPluginPrintsNothingAndSucceeds)
{
    const auto run = runTool ({ "check", makeBundlePath ("Through") });

    EXPECT_EQ (run.exitCode, 0);
    // The whole output is compared, so a mere greeting or progress line would fail this too.
    EXPECT_EQ (run.output, "");
}

// Each line shows once: a patch opened again at the check's rate reports its load twice.
struct FaultyCheckCase
{
    // Goes into the test's name through nameOf, so it has to keep to the letters and digits
    // GoogleTest accepts there.
    std::string name;
    juce::String fixture;
    juce::StringArray lines;     // each of them in the output, once
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
// dumping its bytes. It has to stay in the namespace of FaultyCheckCase to be found.
void PrintTo (const FaultyCheckCase& checkCase, std::ostream* stream)
{
    *stream << checkCase.name;
}

// Takes the helpers of ModuleToolTest and adds the parameter, which TEST_P needs. GetParam() then
// gives the case being run.
class ModuleFaultyCheckTest  : public ModuleToolTest,
                               public testing::WithParamInterface<FaultyCheckCase> {};

TEST_P (ModuleFaultyCheckTest, ListsWhatIsWrongOnceAndFails)
{
    const auto run = runTool ({ "check", makeBundlePath (GetParam().fixture) });

    EXPECT_EQ (run.exitCode, 1);
    // The module's console opens with a Normal line that starts like this, as the info test below
    // shows. check must leave it out and list the faults alone.
    EXPECT_FALSE (run.output.contains ("Tarvelin 1.0.3"));

    for (const auto& line : GetParam().lines)
    {
        // The line break is part of the search, so a longer message that merely begins with the
        // expected text doesn't pass.
        EXPECT_TRUE (run.output.contains (line + "\n")) << line << " in\n" << run.output;
        // First and last position agree when the text occurs once, but also when it is absent, as
        // both are then -1. The expectation above rules that out.
        EXPECT_EQ (run.output.indexOf (line), run.output.lastIndexOf (line)) << line;
    }
}

// The first case has its faults in the configuration's lines, the second in what the patch creates
// and opens while it loads.
INSTANTIATE_TEST_SUITE_P (Check, ModuleFaultyCheckTest, testing::Values (
    FaultyCheckCase { "BrokenConfiguration", "Broken", { "Error: tarvelin nonsense unknown option",
                                                        "Error: tarvelin parameter 1: default value out of range" } },
    FaultyCheckCase { "ObjectsAndFilesThePatchCouldNotLoad", "Fails", { "Error: nosuchobject 1 2",
                                                                       "Could not create: nosuchobject 1 2",
                                                                       "Could not open: soundfiler read: missing.wav: No such file or directory",
                                                                       "Could not open: missing.txt: can't open" } }),
    nameOf<FaultyCheckCase>);

// The patch's listeners without the configuration lines that feed them, and a
// connection to an inlet [dac~] doesn't have: warnings, errors only with --strict.
TEST_F (ModuleToolTest, CheckWarnsOfWhatThePatchNeverGetsAndOfFailedConnections)
{
    // Two bundles that differ in their configuration: the second has its file overwritten with
    // Heard.txt, which must happen before the tool runs. The failing connection is expected from
    // both.
    const auto unheard = makeBundle ("Unheard", "Unheard").getFolder().getFullPathName();
    const auto heard = makeBundle ("Heard", "Unheard");
    ASSERT_TRUE (getFixtureFile ("Heard.txt").copyFileTo (heard.getConfigurationFile()));

    const juce::String connection = "Warning: a connection failed while the patch loaded: ";
    const juce::String playhead = "Warning: [r playhead] gets nothing without the line \"playhead 1\" in Unheard.txt\n";
    const juce::String notein = "Warning: [notein] gets nothing without the line \"midiin 1\" in Unheard.txt\n";
    const juce::String ctlout = "Warning: [ctlout] sends nothing to the host without the line \"midiout 1\" in Unheard.txt\n";

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        bool listenersWarned;
    };

    // The first two cases print the same warnings and differ by --strict alone, which turns status
    // 0 into 1. The third has no listener warnings left, so its 1 comes from the failed
    // connection.
    const Case cases[] =
    {
        { { "check", unheard },                                         0, true },
        { { "check", unheard, "--strict" },                             1, true },
        { { "check", heard.getFolder().getFullPathName(), "--strict" }, 1, false }
    };

    for (const auto& c : cases)
    {
        // Adds the arguments to each failure reported in this round, since the expectations below
        // don't say which case they belong to.
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runTool (c.arguments);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (connection) && run.output.contains ("(osc~->dac~) connection failed\n")) << run.output;
        // Comparing with the flag checks both ways: the warning has to be there for Unheard and
        // has to be gone once the configuration holds the line.
        EXPECT_EQ (run.output.contains (playhead), c.listenersWarned) << run.output;
        EXPECT_EQ (run.output.contains (notein), c.listenersWarned);
        EXPECT_EQ (run.output.contains (ctlout), c.listenersWarned);
        // --strict changes the exit status, not the wording: the lines are still headed Warning.
        EXPECT_FALSE (run.output.contains ("Error:"));
    }
}

TEST_F (ModuleToolTest, NewMakesALoadableBundle)
{
    const auto run = runTool ({ "new", "Made", "--patch", getFixtureFile ("Through.pd").getFullPathName(),
                                "--config", getFixtureFile ("Through.txt").getFullPathName(), "--into", folder.getFullPathName() });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    // Loads what the tool made into the test's own host, so the bundle has to work and not just
    // exist.
    const auto plugin = load (PluginBundle (folder.getChildFile ("Made.vst3")));
    ASSERT_NE (plugin, nullptr);
    // The name comes from the argument of new, not from the patch, whose file is called Through.
    EXPECT_EQ (plugin->getInstance().getName(), "Made");
}

// A patch with an abstraction beside it, one in a declared folder that loads
// another there, one it does not use, a table it reads and a file from elsewhere.
TEST_F (ModuleToolTest, NewCarriesTheAbstractionsThePatchLoadsAndTheFilesGivenWithIt)
{
    const auto source = folder.getChildFile ("source");
    // The signal runs from adc~ through twice~ (times 2) and half~ to dac~. half~ gets its factor
    // of 0.5 from inner~, which Carrier.pd never mentions, so new has to follow abstractions into
    // abstractions. The table is named in a message, not as an object, and is handed over with
    // --with. No object names unused~.
    const std::pair<const char*, const char*> files[] {
        { "Carrier.pd", "#N canvas 0 50 450 300 12;\n#X declare -path lib;\n#X obj 10 10 adc~ 1 2;\n#X obj 10 40 twice~;\n"
                        "#X obj 10 70 half~;\n#X obj 10 100 dac~ 1 2;\n#X obj 200 10 loadbang;\n#X msg 200 40 read -c data/table.txt;\n"
                        "#X obj 200 70 text define table;\n#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n#X connect 2 0 3 0;\n"
                        "#X connect 4 0 5 0;\n#X connect 5 0 6 0;\n" },
        { "twice~.pd", "#N canvas 0 50 450 300 12;\n#X obj 10 10 inlet~;\n#X obj 10 40 *~ 2;\n#X obj 10 70 outlet~;\n"
                       "#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n" },
        { "lib/half~.pd", "#N canvas 0 50 450 300 12;\n#X obj 10 10 inlet~;\n#X obj 10 40 inner~;\n#X obj 10 70 outlet~;\n"
                          "#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n" },
        { "lib/inner~.pd", "#N canvas 0 50 450 300 12;\n#X obj 10 10 inlet~;\n#X obj 10 40 *~ 0.5;\n#X obj 10 70 outlet~;\n"
                           "#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n" },
        { "unused~.pd", "#N canvas 0 50 450 300 12;\n" },
        { "data/table.txt", "1 2 3;\n" },
        { "Carrier.txt", "code Carr\ntype effect\ncompatibility 1.0.3\n" } };

    for (const auto& [name, text] : files)
    {
        // Names such as lib/half~.pd need their folder before the file can be written.
        // createDirectory also succeeds on a folder that is already there, so files can share one.
        ASSERT_TRUE (source.getChildFile (name).getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (source.getChildFile (name).replaceWithText (text));
    }

    // Lies beside the source folder and not in it, so it can't come along as a neighbour of the
    // patch.
    ASSERT_TRUE (folder.getChildFile ("elsewhere.txt").replaceWithText ("elsewhere"));
    // --with is given twice, once with a folder and once with a file. The folder keeps its name,
    // giving data/table.txt beside the patch, and the file lands directly beside it.
    const auto run = runTool ({ "new", "Carried", "--patch", source.getChildFile ("Carrier.pd").getFullPathName(),
                                "--config", source.getChildFile ("Carrier.txt").getFullPathName(), "--into", pathOf ("made"),
                                "--with", source.getChildFile ("data").getFullPathName(), "--with", pathOf ("elsewhere.txt") });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const PluginBundle bundle (folder.getChildFile ("made").getChildFile ("Carried.vst3"));
    const auto beside = bundle.getPatchFile().getParentDirectory();

    // half~ and inner~ must stay under lib, as the patch's own declare -path lib looks for them
    // there.
    for (const auto* carried : { "twice~.pd", "lib/half~.pd", "lib/inner~.pd", "data/table.txt", "elsewhere.txt" })
        EXPECT_TRUE (beside.getChildFile (carried).existsAsFile()) << carried;

    // Lying beside the patch is not enough to be carried: nothing loads this one.
    EXPECT_FALSE (beside.getChildFile ("unused~.pd").exists());
    // check loads the patch from inside the bundle, so an abstraction or table that can't be found
    // from there would come out as an error and status 1.
    const auto check = runTool ({ "check", bundle.getFolder().getFullPathName() });
    EXPECT_EQ (check.exitCode, 0) << check.output;

    // The same patch and configuration with a --with that doesn't exist. new has to refuse before
    // it leaves a bundle behind, which the last expectation checks.
    const auto missing = runTool ({ "new", "Missing", "--patch", source.getChildFile ("Carrier.pd").getFullPathName(),
                                    "--config", source.getChildFile ("Carrier.txt").getFullPathName(), "--into", pathOf ("made"),
                                    "--with", pathOf ("nothing.wav") });
    EXPECT_EQ (missing.exitCode, 2);
    EXPECT_TRUE (missing.output.contains ("Can't find " + pathOf ("nothing.wav") + " to carry along")) << missing.output;
    EXPECT_FALSE (folder.getChildFile ("made").getChildFile ("Missing.vst3").exists());
}

// [clone] with and without its options, and abstractions in a folder above
// the patch's that [declare -path ../lib] names: placed at the same relative
// place inside the bundle, where the patch finds them again.
TEST_F (ModuleToolTest, NewCarriesClonedAbstractionsAndThoseOfADeclaredFolderAbove)
{
    const auto source = folder.getChildFile ("source");
    const juce::String empty ("#N canvas 0 50 450 300 12;\n");
    // The abstraction's name stands in a different place in each [clone]: after an option with a
    // value (-s 1 voice), after an option without one (-x pair) and after the number (3 triple).
    // Taking the first word that is no option would give 1 for the first. leaf is loaded by pair
    // alone, so it is found by reading pair.pd.
    const std::pair<const char*, juce::String> files[] {
        { "synth/Cloner.pd", empty + "#X declare -path ../lib;\n#X obj 10 10 clone -s 1 voice 4;\n#X obj 10 40 clone -x pair 2;\n"
                                     "#X obj 10 70 clone 3 triple;\n" },
        { "synth/voice.pd", empty },
        { "lib/pair.pd", empty + "#X obj 10 10 leaf;\n" },
        { "lib/triple.pd", empty },
        { "lib/leaf.pd", empty },
        { "synth/Cloner.txt", "code Clon\ntype effect\ncompatibility 1.0.3\n" } };

    for (const auto& [name, text] : files)
    {
        ASSERT_TRUE (source.getChildFile (name).getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (source.getChildFile (name).replaceWithText (text));
    }

    const auto run = runTool ({ "new", "Cloner", "--patch", source.getChildFile ("synth/Cloner.pd").getFullPathName(),
                                "--config", source.getChildFile ("synth/Cloner.txt").getFullPathName(), "--into", pathOf ("made") });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // No --with was given, so the absence of a warning means new found all four abstractions by
    // itself.
    EXPECT_FALSE (run.output.contains ("Warning")) << run.output;

    const PluginBundle bundle (folder.getChildFile ("made").getChildFile ("Cloner.vst3"));
    const auto beside = bundle.getPatchFile().getParentDirectory();

    // Paths are taken from the patch's folder in the bundle. voice.pd was beside the patch and
    // stays there, the others go one folder up and into lib, and the synth folder's name plays no
    // part.
    for (const auto* carried : { "voice.pd", "../lib/pair.pd", "../lib/triple.pd", "../lib/leaf.pd" })
        EXPECT_TRUE (beside.getChildFile (carried).existsAsFile()) << carried;

    const auto check = runTool ({ "check", bundle.getFolder().getFullPathName() });
    EXPECT_EQ (check.exitCode, 0) << check.output;
}

// What new can't find or place is a warning naming the --with to give; the
// bundle is still made.
TEST_F (ModuleToolTest, NewWarnsOfAbstractionsItCantFindOrPlace)
{
    // Three folders deep on purpose: ../../../remote climbs from synth over b and a to the test's
    // folder. The same climb from the patch's place in the bundle leaves the bundle, while the
    // single step up of ../lib in the test before stays inside.
    const auto source = folder.getChildFile ("a/b/synth");
    const juce::String empty ("#N canvas 0 50 450 300 12;\n");
    const auto far = folder.getChildFile ("remote/far.pd");
    ASSERT_TRUE (far.getParentDirectory().createDirectory().wasOk() && source.createDirectory().wasOk());
    ASSERT_TRUE (far.replaceWithText (empty));
    // far exists but has no place in the bundle, while ghost exists nowhere. The two take
    // different paths to a warning.
    ASSERT_TRUE (source.getChildFile ("Far.pd").replaceWithText (empty + "#X declare -path ../../../remote;\n#X obj 10 10 far;\n"
                                                                  "#X obj 10 40 clone ghost 2;\n"));
    ASSERT_TRUE (source.getChildFile ("Far.txt").replaceWithText ("code FarA\ntype effect\ncompatibility 1.0.3\n"));

    // Runs the same command with more arguments added at the end. It is called twice for one name
    // and one target, so --force lets the second run replace the first one's bundle.
    const auto make = [&] (const juce::StringArray& extra)
    {
        auto arguments = juce::StringArray { "new", "Far", "--force", "--patch", source.getChildFile ("Far.pd").getFullPathName(),
                                             "--config", source.getChildFile ("Far.txt").getFullPathName(), "--into", pathOf ("made") };
        arguments.addArray (extra);
        return runTool (arguments);
    };

    const auto farWarning = "Warning: the patch loads " + far.getFullPathName() + ", whose place would lie outside the bundle: "
                            "carry it with --with " + far.getFullPathName();
    const juce::String ghostWarning ("Warning: [clone] in Far.pd loads ghost.pd, which is neither beside it nor in a folder "
                                     "it declares: carry it with --with PATH/ghost.pd");

    // Without --with both warnings appear, yet the status stays 0 and the bundle is reported as
    // made.
    const auto warned = make ({});
    EXPECT_EQ (warned.exitCode, 0) << warned.output;
    EXPECT_TRUE (warned.output.contains (farWarning)) << warned.output;
    EXPECT_TRUE (warned.output.contains (ghostWarning)) << warned.output;
    EXPECT_TRUE (warned.output.contains ("Made ")) << warned.output;

    // Giving far settles that warning alone. ghost is still missing, so its warning has to come
    // again.
    const auto carried = make ({ "--with", far.getFullPathName() });
    EXPECT_EQ (carried.exitCode, 0) << carried.output;
    EXPECT_FALSE (carried.output.contains (farWarning)) << carried.output;
    EXPECT_TRUE (carried.output.contains (ghostWarning)) << carried.output;
    const PluginBundle bundle (folder.getChildFile ("made").getChildFile ("Far.vst3"));
    // A file given with --with goes beside the patch, where Pd looks first, and not to the
    // relative place that lay outside.
    EXPECT_TRUE (bundle.getPatchFile().getSiblingFile ("far.pd").existsAsFile());
}

TEST_F (ModuleToolTest, NewRefusesABadNameClearly)
{
    // The patch and the configuration are valid fixtures, so the name is the one thing that can be
    // refused.
    const auto makeNamed = [this] (const juce::String& name)
    {
        return runTool ({ "new", name, "--patch", getFixtureFile ("Through.pd").getFullPathName(),
                          "--config", getFixtureFile ("Through.txt").getFullPathName(), "--into", folder.getFullPathName() });
    };

    const auto run = makeNamed ("a:b");
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.output.contains ("\"a:b\" can't be a plug-in name: the character : is not allowed in file names")) << run.output;

    // A leading space and an empty name are refused like the forbidden character.
    EXPECT_EQ (makeNamed (" lead").exitCode, 2);
    EXPECT_EQ (makeNamed ("").exitCode, 2);
    // The fixtures are used where they lie and this test writes nothing itself, so a single entry
    // here would be something a refused run left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ModuleToolTest, InfoAsJsonDescribesThePlugin)
{
    const auto run = runTool ({ "info", makeBundlePath ("Through"), "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Text that doesn't parse gives an empty var, whose properties read as empty too, so broken
    // JSON fails the expectations below instead of crashing the test.
    const auto report = juce::JSON::parse (run.output);
    EXPECT_EQ (report["name"].toString(), "Through");
    EXPECT_EQ (report["classes"].size(), 2);
    EXPECT_EQ (report["latency"], juce::var (0));
    // The list is compared as one line of text, so an additional layout fails as well as a wrong
    // one.
    EXPECT_EQ (juce::JSON::toString (report["mainBusLayouts"], true), "[{\"inputs\": 2, \"outputs\": 2}]");

    // The array counts from 0 but the reported index from 1, the same number that render takes in
    // --set 1=0.5.
    const auto gain = report["parameters"][0];
    EXPECT_EQ (gain["index"], juce::var (1));
    EXPECT_EQ (gain["name"].toString(), "Gain");
    EXPECT_EQ (gain["text"].toString(), "1");
    EXPECT_EQ (gain["defaultText"].toString(), "1");
    EXPECT_EQ (report["parameters"][1]["label"].toString(), "units");
    EXPECT_EQ (report["midiControllerParameters"], juce::var (16 * 130));

    EXPECT_EQ (report["programs"][1]["name"].toString(), "Second");
    EXPECT_EQ (report["console"][0]["level"].toString(), "Normal");
    EXPECT_TRUE (report["console"][0]["text"].toString().startsWith ("Tarvelin 1.0.3 for Pd"));
}

TEST_F (ModuleToolTest, RenderRefusesWhatItCantUseWithStatusTwo)
{
    const auto bundle = makeBundlePath ("Through");
    writeNoise ("in.wav");
    // Has the right extension but the wrong content, so the refusal has to come from reading the
    // file, not from its name.
    folder.getChildFile ("text.wav").replaceWithText ("not audio");

    // Each command departs from a valid one in a single point: a missing bundle, an unreadable
    // input, an unknown option, a block size that is no number, parameter indices below and above
    // the range, a value parameter 1 doesn't take, and no output file.
    EXPECT_EQ (runTool ({ "render", pathOf ("Missing.vst3"), pathOf ("in.wav"), pathOf ("out.wav") }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("text.wav"), pathOf ("out.wav") }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--speed", "2" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--block", "x" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--set", "0=1" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--set", "3000=1" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--set", "1=9" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "render", bundle, pathOf ("in.wav") }).exitCode, 2);

    // Two parameters of its own, Bypass and Program; the first stand-in for a MIDI controller comes after them.
    const auto standIn = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--set", "5=1" });
    // Two of its own plus Bypass and Program make 4, so 5 is the first index past the end.
    EXPECT_EQ (standIn.exitCode, 2);
    EXPECT_TRUE (standIn.output.contains ("the parameter index of --set must be a whole number from 1 to 4, not \"5\"")) << standIn.output;
    // Comes last, so it covers all the refused runs above: none of them may have created the
    // output.
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

// The module's own list counts the programs: JUCE's host lists one as none.
TEST_F (ModuleToolTest, RenderRefusesAProgramItDoesntHaveCountingThePrograms)
{
    writeNoise ("in.wav");
    // Programs count from 1, so 3 is the first that Through doesn't have. The two cases also cover
    // the singular and the plural of the message.
    const struct { const char* fixture; const char* program; const char* told; } cases[] = {
        { "Tempo",   "7", "--program 7: the plug-in has 1 program" },
        { "Through", "3", "--program 3: the plug-in has 2 programs" },
    };

    for (const auto& c : cases)
    {
        const auto refused = runTool ({ "render", makeBundlePath (c.fixture), pathOf ("in.wav"), pathOf ("out.wav"), "--program", c.program });
        EXPECT_EQ (refused.exitCode, 2) << c.fixture;
        EXPECT_TRUE (refused.output.contains (c.told)) << refused.output;
    }
}

TEST_F (ModuleToolTest, RenderSetsParametersAndSavesAStateThatRendersTheSame)
{
    const auto bundle = makeBundlePath ("Through");
    const auto input = writeNoise ("in.wav");

    // Blocks of 17 and 100 samples don't line up with Pd's 64, and the gain of 0.5 differs from
    // its default of 1, so the saved state has something to show.
    const auto first = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("half.wav"), "--blocks", "17,100",
                                  "--set", "1=0.5", "--state-out", pathOf ("state.bin") });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    // No --set here: the halved output can come from the restored state alone. The argument is
    // written with an equals sign, which covers that spelling of an option.
    const auto second = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("again.wav"), "--state-in=" + pathOf ("state.bin") });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    for (const auto* fileName : { "half.wav", "again.wav" })
    {
        const auto output = readWav (fileName);
        EXPECT_EQ (output.sampleRate, 44100.0);
        ASSERT_EQ (output.samples.getNumSamples(), input.getNumSamples());

        // Output sample i is compared with input sample i, so the latency must be gone from the
        // file. Equality can be exact because halving a float loses nothing at these levels.
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.samples.getSample (1, i), input.getSample (1, i) * 0.5f) << fileName << " sample " << i;
    }
}

TEST_F (ModuleToolTest, RenderPrintsTheErrorsOfTheConsoleAndWithConsoleEverything)
{
    const auto bundle = makeBundlePath ("Complains");
    writeNoise ("in.wav");

    const auto errors = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav") });
    // An error in the patch's console is printed but doesn't fail the render.
    ASSERT_EQ (errors.exitCode, 0) << errors.output;
    EXPECT_TRUE (errors.output.contains ("Error: float: no method for 'nonsense'\n")) << errors.output;
    // ticked is a Normal line, which render keeps to itself unless --console is given.
    EXPECT_FALSE (errors.output.contains ("ticked"));

    const auto everything = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--console" });
    ASSERT_EQ (everything.exitCode, 0) << everything.output;
    EXPECT_TRUE (everything.output.contains ("Error: float: no method for 'nonsense'\n")) << everything.output;
    EXPECT_TRUE (everything.output.contains ("Normal: ticked: bang\n"));
}

// The input is read as the output is written: the same file can be both.
TEST_F (ModuleToolTest, RenderCanReplaceItsInputFile)
{
    const auto bundle = makeBundlePath ("Through");
    // The returned buffer is the reference, as the file itself is gone once the render has
    // replaced it.
    const auto input = writeNoise ("in.wav");

    const auto run = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("in.wav"), "--block", "100", "--set", "1=0.5" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = readWav ("in.wav");
    // Would catch an input cut short by the output being written over it.
    ASSERT_EQ (output.samples.getNumSamples(), input.getNumSamples());

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.samples.getSample (1, i), input.getSample (1, i) * 0.5f) << "sample " << i;
}

TEST_F (ModuleToolTest, RenderPlaysAMidiFileAndWritesThePatchsMidi)
{
    const auto bundle = makeBundlePath ("Transpose");
    writeNoise ("in.wav");
    juce::MidiMessageSequence notes;
    // Timestamps are in samples here. The rate and tempo given to write turn them into the file's
    // ticks.
    notes.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 500.0);
    notes.addEvent (juce::MidiMessage::noteOff (2, 64), 2300.0);
    ASSERT_TRUE (MidiSequenceFile::write (folder.getChildFile ("in.mid"), notes, 44100.0, 120.0).wasOk());

    const auto run = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--block", "441",
                                "--midi-in", pathOf ("in.mid"), "--midi-out", pathOf ("out.mid") });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MidiMessageSequence played;
    ASSERT_TRUE (MidiSequenceFile::read (folder.getChildFile ("out.mid"), 44100.0, played).wasOk());
    // The patch's MIDI leaves late by the latency, 63 samples for blocks of
    // 441, and like the audio it is moved earlier by as much: to the sample.
    ASSERT_EQ (played.getNumEvents(), 2);
    EXPECT_TRUE (played.getEventPointer (0)->message.isNoteOn());
    // The patch answers twelve semitones higher: 64 becomes 76, on the same channel.
    EXPECT_EQ (played.getEventPointer (0)->message.getNoteNumber(), 76);
    EXPECT_EQ (played.getEventPointer (0)->message.getChannel(), 2);
    // The note leaves the patch at 500 + 63 = 563 and is written at 500 again.
    EXPECT_EQ (played.getEventPointer (0)->message.getTimeStamp(), 500.0);
    EXPECT_TRUE (played.getEventPointer (1)->message.isNoteOff());
    EXPECT_EQ (played.getEventPointer (1)->message.getTimeStamp(), 2300.0);
}

// Every sample gets a tick of its own, whatever the rate and the tempo.
struct MidiFileCase
{
    std::string name;
    double sampleRate, bpm;
};

class MidiFileTimes : public ModuleToolTest, public testing::WithParamInterface<MidiFileCase> {};

TEST_P (MidiFileTimes, ReadBackToTheSample)
{
    const auto [name, sampleRate, bpm] = GetParam();
    // 0, 1 and 2 would fall together if ticks were coarser than samples. The last is the final
    // sample of an hour, 158759999 at 44100 Hz, where a small rounding error per tick would have
    // added up.
    const double samples[] = { 0, 1, 2, 63, 12345, 3600 * sampleRate - 1 };
    juce::MidiMessageSequence written, read;
    for (const auto sample : samples)
        written.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), sample);

    // The tempo goes into write alone: read gets the rate and has to take the tempo from the file.
    ASSERT_TRUE (MidiSequenceFile::write (folder.getChildFile ("times.mid"), written, sampleRate, bpm).wasOk());
    ASSERT_TRUE (MidiSequenceFile::read (folder.getChildFile ("times.mid"), sampleRate, read).wasOk());

    // The notes share one key and channel and have no note-offs. Pairing them up, as JUCE's
    // sequences can, would insert note-offs and raise the count. The assertion also keeps the loop
    // below within samples.
    ASSERT_EQ (read.getNumEvents(), written.getNumEvents()) << "a note left on gets no note-off";
    for (int i = 0; i < read.getNumEvents(); ++i)
        EXPECT_EQ (read.getEventPointer (i)->message.getTimeStamp(), samples[i]);
}

// One tick per sample at the given tempo would need 22050 ticks per beat at 44100 Hz and 120 bpm,
// but 576000 at 192000 Hz and 20 bpm, far above the 32767 a MIDI file can state. At 48000 Hz and
// 133 bpm the number isn't whole.
INSTANTIATE_TEST_SUITE_P (Rates, MidiFileTimes, testing::Values (
    MidiFileCase { "At44100And120", 44100.0, 120.0 },
    MidiFileCase { "At48000And133", 48000.0, 133.0 },
    MidiFileCase { "At96000And60", 96000.0, 60.0 },
    MidiFileCase { "At192000And20", 192000.0, 20.0 }),
    nameOf<MidiFileCase>);

// Through the module and the tool: every note of the file reaches the patch
// at its sample (MidiTiming.pd steps its first output to the velocity with
// [vline~], and times a controller from it with [delay]) and its echo is
// written at the same time, at any block size.
class RenderMidiTiming : public ModuleToolTest, public testing::WithParamInterface<std::string> {};

TEST_P (RenderMidiTiming, KeepsEveryNoteAtItsSampleBothWays)
{
    const auto bundle = makeBundlePath ("MidiTiming");
    // 6000 samples at 48000 Hz, long enough for the last controller expected below, at 5100.
    ASSERT_TRUE (WavFile::write (folder.getChildFile ("in.wav"), makeNoise (2, 6000), 48000.0).wasOk());
    const auto notesFile = getFixtureFile ("TimingNotes.mid");

    const auto run = runTool ({ "render", bundle, pathOf ("in.wav"), pathOf ("out.wav"), "--blocks", GetParam(),
                                "--midi-in", notesFile.getFullPathName(), "--midi-out", pathOf ("out.mid") });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MidiMessageSequence sent, returned, played;
    // Read at the rate of the render, so the timestamps are sample positions that can index the
    // output.
    ASSERT_TRUE (MidiSequenceFile::read (notesFile, 48000.0, sent).wasOk());
    ASSERT_TRUE (MidiSequenceFile::read (folder.getChildFile ("out.mid"), 48000.0, returned).wasOk());

    // Its [delay] sends a controller 100 samples after the last note of a run.
    std::vector<double> controllerTimes;
    // Sorts the controllers out, so that the echoed notes line up one to one with the notes sent.
    for (const auto* event : returned)
    {
        if (event->message.isController())
            controllerTimes.push_back (event->message.getTimeStamp());
        else
            played.addEvent (event->message);
    }
    // 100 samples less gives the last note of each run: 100, 1001, 4100 and 5000.
    EXPECT_EQ (controllerTimes, (std::vector<double> { 200, 1101, 4200, 5100 }));
    ASSERT_EQ (played.getNumEvents(), sent.getNumEvents());
    const auto output = readWav ("out.wav");

    for (int i = 0; i < sent.getNumEvents(); ++i)
    {
        const auto& note = sent.getEventPointer (i)->message;
        const auto& echo = played.getEventPointer (i)->message;
        const auto sample = (int) note.getTimeStamp();
        // A note-off counts as velocity 0, whatever release velocity the file holds. Both the echo
        // and the step in the audio are compared with it.
        const auto velocity = note.isNoteOn() ? note.getVelocity() : 0;

        EXPECT_EQ (echo.getTimeStamp(), note.getTimeStamp()) << "note " << i;
        EXPECT_EQ (echo.isNoteOn(), note.isNoteOn()) << "note " << i;
        EXPECT_EQ (echo.getVelocity(), velocity) << "note " << i;
        // The output must hold the velocity at the note's own sample: a step that came one sample
        // late would still show the previous value.
        EXPECT_EQ (output.samples.getSample (0, sample), (float) velocity) << "note " << i << " at " << sample;
    }
}

// Sizes below, at and above Pd's block of 64, multiples of it and others, and a list of mixed
// sizes. Each text goes to --blocks as it stands.
INSTANTIATE_TEST_SUITE_P (Blocks, RenderMidiTiming, testing::Values ("1", "37", "64", "100", "512", "1000", "4096", "100,1,37,1000,64"));

// The files are read and written on threads of their own, in chunks that a
// block may straddle: the output is what the plug-in renders in-process.
TEST_F (ModuleToolTest, RenderWritesWhatThePluginRendersAtEveryBlockSize)
{
    const auto bundle = makeBundle ("Through", "Through");
    const auto input = makeNoise (2, 40000);
    ASSERT_TRUE (WavFile::write (folder.getChildFile ("long.wav"), input, 48000.0).wasOk());
    // The same bundle is loaded here and by the tool in its own process, so both sides render with
    // the same module and patch.
    const auto plugin = load (bundle);
    ASSERT_NE (plugin, nullptr);

    // 65536 is more than the whole input of 40000 samples, so the file ends inside the first
    // block.
    for (const juce::String text : { "1", "441", "4096", "65536", "17,16384,100" })
    {
        // The text the tool gets is split into numbers for the in-process render, so both play the
        // same sizes in the same order.
        std::vector<int> blocks;

        for (const auto& size : juce::StringArray::fromTokens (text, ",", {}))
            blocks.push_back (size.getIntValue());

        const auto run = runTool ({ "render", bundle.getFolder().getFullPathName(), pathOf ("long.wav"), pathOf ("out.wav"), "--blocks", text });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto expected = render (*plugin, input, blocks).audio;
        const auto output = readWav ("out.wav");
        ASSERT_EQ (output.samples.getNumSamples(), expected.getNumSamples()) << text;

        for (int channel = 0; channel < expected.getNumChannels(); ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (output.samples.getSample (channel, i), expected.getSample (channel, i)) << text << " sample " << i;
    }
}

// Writing behind the render still stops it at the first write error, with the reason.
TEST_F (ModuleToolTest, RenderReportsAWriteErrorAndFails)
{
    const auto bundle = makeBundlePath ("Through");
    // 48000 samples on two channels take 192000 bytes even at 16 bits, well past the larger of the
    // two limits.
    ASSERT_TRUE (WavFile::write (folder.getChildFile ("long.wav"), makeNoise (2, 48000), 48000.0).wasOk());

    // The tool's files can't grow past 64 units of ulimit (32 or 64 kB); writes past that fail instead of killing it.
    const juce::StringArray smallFiles { "sh", "-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"" };
    // The shell takes the tool's path as $0 and its arguments as $@. Both the limit and the
    // ignored signal outlast exec, and as the tool replaces the shell, the exit status is the
    // tool's own.
    const auto run = runTool ({ "render", bundle, pathOf ("long.wav"), pathOf ("out.wav") }, smallFiles);

    // Status 1 and not 2: the arguments were good and the render failed on the way.
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("tarvelin: Can't write the samples to " + pathOf ("out.wav"))) << run.output;
}

// "-log 1" through the module: the host's normalised values are ratios, the
// texts and what the patch plays are in units; a range reaching 0 stays linear.
TEST_F (ModuleToolTest, LogarithmicParametersReachTheHostAsRatiosAndThePatchInUnits)
{
    const auto bundle = makeBundlePath ("LogRanges");
    const auto run = runTool ({ "info", bundle, "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto report = juce::JSON::parse (run.output);
    const auto& parameters = report["parameters"];

    // The position is log (value / min) / log (max / min): a default of 20 times the minimum in a
    // range spanning a factor of 200 gives about 0.565. The text beside it is the value in units.
    EXPECT_NEAR ((double) parameters[0]["default"], std::log (20.0) / std::log (200.0), 1.0e-6);
    EXPECT_EQ (parameters[0]["text"].toString(), "1");
    // A third of the way along, as 200 is between 20 and 20000: one decade of three.
    EXPECT_NEAR ((double) parameters[1]["default"], 1.0 / 3.0, 1.0e-6);
    EXPECT_EQ (parameters[1]["text"].toString(), "200");
    EXPECT_NEAR ((double) parameters[2]["default"], 0.5, 1.0e-6);
    // The refused log is an error for check, while info above still succeeds and shows the
    // parameter halfway on a linear range.
    EXPECT_TRUE (runTool ({ "check", bundle }).output.contains (
        "Error: tarvelin parameter 3: log needs -min and -max above 0: the parameter is linear"));

    writeNoise ("in.wav");
    // Renders with the given settings and returns both channels at 3999, the last of the 4000
    // samples writeNoise makes. The WAV is read again after each run, as the runs share one output
    // file.
    const auto levelsOf = [&] (const juce::StringArray& settings)
    {
        auto arguments = juce::StringArray { "render", bundle, pathOf ("in.wav"), pathOf ("out.wav") };
        arguments.addArray (settings);
        const auto rendered = runTool (arguments);
        EXPECT_EQ (rendered.exitCode, 0) << rendered.output;
        const auto output = readWav ("out.wav").samples;
        return std::make_pair (output.getSample (0, 3999), output.getSample (1, 3999));
    };

    const auto defaults = levelsOf ({});
    // Near and not equal, as a value that passes through a logarithm and back is rounded. The
    // tolerance grows with the value, up to 0.001 at 2000.
    EXPECT_NEAR (defaults.first, 1.0f, 1.0e-6f);
    EXPECT_NEAR (defaults.second, 200.0f, 1.0e-4f);
    // --set takes units and not ratios: 2000 would be far outside the host's range of 0 to 1.
    const auto set = levelsOf ({ "--set", "1=0.5", "--set", "2=2000" });
    EXPECT_NEAR (set.first, 0.5f, 1.0e-6f);
    EXPECT_NEAR (set.second, 2000.0f, 1.0e-3f);
}
