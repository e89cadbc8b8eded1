// The patch authors' guide (docs/guide.md) against the plug-in: the files it
// shows are the real examples, each makes a clean plug-in that renders, the
// console messages it quotes are the ones printed, its tables name every
// option and receiver of the code, and the Pd help patch loads cleanly.

#include "ModuleFixture.h"

#include <WavFile.h>

#include <regex>

namespace
{
    // Paths are given from the folder that holds the test directory, so "docs/guide.md" is found
    // beside the tests and does not depend on the working directory.
    juce::File getSourceFile (const juce::String& path)
    {
        return juce::File (TARVELIN_TEST_DIR).getParentDirectory().getChildFile (path);
    }

    // A file that cannot be opened gives an empty array rather than a failure, so callers have to
    // notice the lack of lines themselves.
    juce::StringArray readLines (const juce::String& path)
    {
        juce::StringArray lines;
        getSourceFile (path).readLines (lines);
        return lines;
    }

    // The texts between backticks.
    juce::StringArray quotedIn (const juce::String& cell)
    {
        // Splitting at every backtick leaves the quoted texts at the odd indices: "no `code` line"
        // splits into "no ", "code" and " line", and index 1 is the quoted one. This holds only
        // while backticks come in pairs, as one left open would swap inside and outside for all
        // the text after it.
        auto pieces = juce::StringArray::fromTokens (cell, "`", {});
        juce::StringArray quoted;

        for (int i = 1; i < pieces.size(); i += 2)
            quoted.add (pieces[i]);

        return quoted;
    }

    // "| a | `b|c` |" gives a and `b|c`.
    juce::StringArray cellsOf (const juce::String& row)
    {
        // The outer bars go first, or they would give an empty cell at each end. The backtick is
        // passed as a quote character, so a bar between backticks does not split; the backticks
        // stay in the cell, where quotedIn needs them.
        auto cells = juce::StringArray::fromTokens (row.trim().substring (1).dropLastCharacters (1), "|", "`");
        cells.trim();
        return cells;
    }

    // A row of a table of messages: what the author writes, what the console says.
    struct MessageRow
    {
        juce::String written, quoted;

        // GoogleTest finds this by its name and the argument's type, and uses it to show the row
        // when a case fails.
        friend void PrintTo (const MessageRow& row, std::ostream* stream)  { *stream << row.written << " | " << row.quoted; }
    };

    // The body of the table after the line "<!-- messages: KIND -->".
    std::vector<MessageRow> tableAfter (const juce::String& kind)
    {
        const auto lines = readLines ("docs/guide.md");
        std::vector<MessageRow> rows;
        // The marker has to be the whole line, exactly as built here. Without it the result is
        // empty and the table's message tests would have no cases, which is why
        // QuotesOnlyMessagesItsTablesTest asks for a minimum of rows.
        auto i = lines.indexOf ("<!-- messages: " + kind + " -->");

        if (i < 0)
            return rows;

        // Blank lines or text may stand between the marker and the table.
        while (i < lines.size() && ! lines[i].startsWith ("|"))
            ++i;

        // Skips the heading row and the dashes under it: with the heading at index 10, the body
        // starts at 12. The first line that does not start with a bar ends the table.
        for (i += 2; i < lines.size() && lines[i].startsWith ("|"); ++i)
            rows.push_back ({ cellsOf (lines[i])[0], cellsOf (lines[i])[1] });

        return rows;
    }

    // A quoted message matches a console line; "…" stands for a path.
    bool matches (const juce::String& quoted, const juce::String& line)
    {
        auto rest = line;

        // The pieces around "…" must occur in their order, each sought only after the end of the
        // one before. For "cannot open …: missing" and the line "cannot open /a/b.pd: missing",
        // the first piece leaves "/a/b.pd: missing" and the second leaves nothing, so they match.
        for (const auto& piece : juce::StringArray::fromTokens (quoted, "…", {}))
        {
            if (! rest.contains (piece))
                return false;

            rest = rest.fromFirstOccurrenceOf (piece, false, false);
        }

        // Text left over after the last piece is a mismatch. A message without "…" has to equal
        // the line in full.
        return quoted.contains ("…") ? rest.isEmpty() : line == quoted;
    }

    // One matching line is enough, whatever else was printed. Only lines that start with "Error: "
    // count, and that prefix is cut off before comparing, so the guide quotes its messages without
    // it.
    bool printed (const juce::String& quoted, const juce::String& output)
    {
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith ("Error: ") && matches (quoted, line.fromFirstOccurrenceOf ("Error: ", false, false)))
                return true;

        return false;
    }

    // GoogleTest takes only letters, digits and underscores in a case's name, and no name twice.
    // The row number keeps rows apart whose first 24 characters are the same: "no `code` line" at
    // index 0 becomes "Row1_nocodeline".
    std::string caseName (const juce::String& text, size_t index)
    {
        return "Row" + std::to_string (index + 1) + "_" + text.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").substring (0, 24).toStdString();
    }

    // The first word of each line is its option, by which the configuration test finds the line to
    // replace. Tests change a copy, as all cases share this one.
    const juce::StringArray baseConfiguration { "code Gdte", "type effect", "compatibility 1.0.3" };
}

//==============================================================================
class GuideTest  : public ModuleFixture
{
protected:
    // Writes the configuration and the patch into the fixture's folder, bundles them with the
    // built module as "Written.vst3" and runs the tool's "check" on it. The file names are fixed,
    // so a second call in one test writes over the first call's files.
    ToolRun check (const juce::String& patch, const juce::StringArray& configuration)
    {
        const auto configurationFile = folder.getChildFile ("written.txt");
        const auto patchFile = folder.getChildFile ("written.pd");
        EXPECT_TRUE (configurationFile.replaceWithText (configuration.joinIntoString ("\n") + "\n"));
        EXPECT_TRUE (patchFile.replaceWithText (patch));
        EXPECT_TRUE (PluginBundle::create ("Written", { juce::File (TARVELIN_BUILT_MODULE), patchFile, configurationFile },
                                           folder, true).wasOk());
        return runTool ({ "check", folder.getChildFile ("Written.vst3").getFullPathName() });
    }
};

TEST_F (GuideTest, ShowsEveryExampleFileAsItIs)
{
    const auto guide = readLines ("docs/guide.md");
    juce::StringArray shown;

    for (int i = 0; i < guide.size(); ++i)
    {
        if (! guide[i].startsWith ("<!-- file: "))
            continue;

        const auto path = guide[i].fromFirstOccurrenceOf ("<!-- file: ", false, false).upToFirstOccurrenceOf (" -->", false, false);
        juce::StringArray block;

        // Skips the marker and the opening fence, then reads up to the closing one. The outer loop
        // shares this index and goes on after the block, so nothing inside a shown file is taken
        // for a marker.
        for (i += 2; i < guide.size() && guide[i] != "```"; ++i)
            block.add (guide[i]);

        // Lines are joined with "\n" and one more ends the last, so an example file needs plain
        // "\n" line ends and exactly one at its end.
        EXPECT_EQ (block.joinIntoString ("\n") + "\n", getSourceFile (path).loadFileAsString()) << path;
        shown.add (path);
    }

    // The other direction: a file added to the examples folder fails here until the guide shows
    // it. Subfolders are not searched.
    for (const auto& file : getSourceFile ("docs/examples").findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (shown.contains ("docs/examples/" + file.getFileName())) << file.getFileName() << " is not in the guide";
}

// Every option and receiver of the code has a row of its own in the guide.
TEST_F (GuideTest, TablesNameEveryOptionAndReceiver)
{
    const auto guide = getSourceFile ("docs/guide.md").loadFileAsString();
    const auto hasRow = [&guide] (const juce::String& name)
    {
        // The line break ties the name to the start of a row, and the quote or space after it
        // keeps a longer name from standing in: a row for "keyboard" does not count as one for
        // "key".
        return guide.contains ("\n| \"" + name + "\"") || guide.contains ("\n| \"" + name + " ");
    };

    struct Source
    {
        // A path whose last part may hold a wildcard; the folder before it is searched without its
        // subfolders.
        const char* files;
        // The first group captures the name.
        const char* pattern;
        // Put before the captured name where the guide's row has more than the code's string, as
        // "-" before a parameter's option.
        const char* rowPrefix;
    };

    // These patterns read the source as text, so they depend on its layout, such as the space
    // between a function's name and its bracket. A new function that sends to a receiver, or a new
    // layout, needs its pattern changed here, or its names go unchecked.
    const Source sources[] =
    {
        { "plugin/configuration/TarvelinEnvironment.cpp", R"re(\{ "([a-z]+)",\s+(?:\w+Bit|repeatable),)re", "" },
        { "plugin/host/TarvelinAudioParameter.cpp", R"re(\{ "([a-z]+)",\s+(?:true|false),)re", "-" },
        { "plugin/host/*.cpp",          R"re((?:sendMessage|sendBang|sendFloat|sendList|sendNumberedFloats|sendTransportMessage|enqueueMessages) \("([^"]+)")re", "" },
        { "plugin/messages/*.cpp",      R"re((?:sendMessage|sendBang|sendFloat|sendList|sendNumberedFloats|sendTransportMessage|enqueueMessages) \("([^"]+)")re", "" },
        { "plugin/patch/*.cpp",         R"re((?:sendMessage|sendBang|sendFloat|sendList|sendNumberedFloats|sendTransportMessage|enqueueMessages) \("([^"]+)")re", "" },
        { "plugin/state/*.cpp",         R"re((?:sendMessage|sendBang|sendFloat|sendList|sendNumberedFloats|sendTransportMessage|enqueueMessages) \("([^"]+)")re", "" },
        { "plugin/editor/*.cpp",                 R"re((?:enqueueMessages \(|\? )"([^"]+)")re", "" },
        { "plugin/editor/*.cpp",                 R"re(: "(#[a-z]+)")re", "" },
        { "plugin/messages/PatchMessages.cpp", R"re(selector == "([a-z]+)")re", "" },
        { "plugin/messages/PatchMessages.cpp", R"re(method == "([a-z]+)")re", "param " }
    };

    int numNames = 0;

    for (const auto& source : sources)
    {
        const auto path = juce::String (source.files);
        const auto folder = getSourceFile (path.upToLastOccurrenceOf ("/", false, false));

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, path.fromLastOccurrenceOf ("/", false, false)))
        {
            // The match iterator keeps references to both this string and the pattern, so each
            // needs a variable that outlives the loop.
            const auto text = file.loadFileAsString().toStdString();
            const std::regex pattern (source.pattern);

            for (std::sregex_iterator match (text.begin(), text.end(), pattern), end; match != end; ++match)
            {
                const auto name = source.rowPrefix + juce::String ((*match)[1].str());
                EXPECT_TRUE (hasRow (name)) << name << " (" << file.getFileName() << ") has no row in docs/guide.md";
                ++numNames;
            }
        }
    }

    // A pattern that matches nothing fails no check above, so the total guards against the search
    // running dry. It counts matches, not different names.
    EXPECT_GT (numNames, 40);
}

// A console message quoted anywhere in the guide is one its tables test.
TEST_F (GuideTest, QuotesOnlyMessagesItsTablesTest)
{
    juce::StringArray tested;

    for (const auto* kind : { "configuration", "patch" })
    {
        const auto rows = tableAfter (kind);
        EXPECT_GT (rows.size(), 5u) << kind;

        for (const auto& row : rows)
            tested.add (quotedIn (row.quoted)[0]);
    }

    // A quoted text that starts with "tarvelin " is either a command line or a console message,
    // and the second word decides: "tarvelin check My.vst3" is passed over as a command.
    const juce::StringArray commands { "new", "info", "check", "render", "snapshot", "--help" };

    // The whole guide is split at once. A fence of three backticks keeps the odd and even count in
    // step, so a fenced block comes out as one text.
    for (const auto& quoted : quotedIn (getSourceFile ("docs/guide.md").loadFileAsString()))
        if (quoted.startsWith ("tarvelin ") && ! commands.contains (quoted.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false)))
            EXPECT_TRUE (tested.contains (quoted)) << quoted << " is quoted but not in a table of messages";
}

// The Pd help patch creates every object and sends nothing wrong at load.
TEST_F (GuideTest, HelpPatchLoadsCleanly)
{
    const auto run = check (getSourceFile ("docs/tarvelin-help.pd").loadFileAsString(),
                            { "code Help", "type effect", "compatibility 1.0.3", "playhead 1", "midiin 1", "midiout 1", "key 1",
                              "param -name Level -min 0 -max 1 -default 0.5", "program First", "program Second" });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The exit code alone does not settle it: a single printed line fails the test too.
    EXPECT_EQ (run.output, "");
}

//==============================================================================
// A row of the configuration mistakes: lines added to a clean configuration
// (replacing its line of the same option) or, for "no `word` line", a line
// taken away; and the message the guide quotes.
class GuideConfigurationMessageTest  : public GuideTest,
                                       public testing::WithParamInterface<MessageRow>
{
};

TEST_P (GuideConfigurationMessageTest, IsWhatThePluginPrints)
{
    const auto& row = GetParam();
    const auto lines = quotedIn (row.written);
    const auto message = quotedIn (row.quoted)[0];
    // For "no `code` line" the only quoted text is "code": the loop below takes "code Gdte" away
    // and nothing is put back.
    const bool removes = row.written.startsWith ("no ");
    auto configuration = baseConfiguration;

    // Goes backwards, since removing a line moves the later ones down. Only first words are
    // compared, so "type other" removes "type effect", while an option the base does not have
    // removes nothing.
    for (const auto& line : lines)
        for (int i = configuration.size(); --i >= 0;)
            if (configuration[i].upToFirstOccurrenceOf (" ", false, false) == line.upToFirstOccurrenceOf (" ", false, false))
                configuration.remove (i);

    // Added only after all the removals, so a row that repeats an option keeps each of its lines.
    if (! removes)
        configuration.addArray (lines);

    const auto run = check (getSourceFile ("docs/examples/Gain.pd").loadFileAsString(), configuration);
    // The exit code is left out of the check, and the output is shown on failure to tell what was
    // printed instead.
    EXPECT_TRUE (printed (message, run.output)) << message << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P (Guide, GuideConfigurationMessageTest, testing::ValuesIn (tableAfter ("configuration")),
                          [] (const auto& info) { return caseName (info.param.written, info.index); });

// A row of the patch's mistakes: a message box sent to "tarvelin" when the
// patch loads, in a plug-in with one parameter; and the message quoted.
class GuidePatchMessageTest  : public GuideTest,
                               public testing::WithParamInterface<MessageRow>
{
};

TEST_P (GuidePatchMessageTest, IsWhatThePluginPrints)
{
    const auto& row = GetParam();
    // A patch file writes the comma between two messages of a box as an escaped atom of its own:
    // "a 1, b 2" becomes "a 1 \, b 2". Only the first quoted text of the cell is sent.
    const auto sent = quotedIn (row.written)[0].replace (", ", " \\, ");
    const auto message = quotedIn (row.quoted)[0];
    // Connections name objects by their order in the file from 0: loadbang (0) bangs the message
    // box (1), which feeds the send (2). An object put in between would shift these numbers.
    const auto patch = "#N canvas 0 50 450 300 12;\n#X obj 10 10 loadbang;\n#X msg 10 40 " + sent + ";\n"
                       "#X obj 10 70 s tarvelin;\n#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n";
    auto configuration = baseConfiguration;
    configuration.add ("param -name Gain -min -60 -max 12 -default 0 -label dB");

    const auto run = check (patch, configuration);
    EXPECT_TRUE (printed (message, run.output)) << message << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P (Guide, GuidePatchMessageTest, testing::ValuesIn (tableAfter ("patch")),
                          [] (const auto& info) { return caseName (info.param.written, info.index); });

//==============================================================================
// Every example of docs/examples makes a plug-in that checks clean, even
// strictly, and renders the test signal with a playing transport and notes.
class GuideExampleTest  : public ModuleFixture,
                          public testing::WithParamInterface<std::string>
{
};

TEST_P (GuideExampleTest, MakesACleanPluginThatRenders)
{
    const juce::String name (GetParam());
    const auto examples = getSourceFile ("docs/examples");
    const auto bundle = folder.getChildFile (name + ".vst3").getFullPathName();
    const auto made = runTool ({ "new", name, "--patch", examples.getChildFile (name + ".pd").getFullPathName(),
                                 "--config", examples.getChildFile (name + ".txt").getFullPathName(),
                                 "--into", folder.getFullPathName() });
    // Stops here on failure, since the check and the render both need the bundle.
    ASSERT_EQ (made.exitCode, 0) << made.output;

    const auto checked = runTool ({ "check", bundle, "--strict" });
    EXPECT_EQ (checked.exitCode, 0) << checked.output;
    EXPECT_EQ (checked.output, "");

    const auto output = folder.getChildFile ("out.wav");
    const auto rendered = runTool ({ "render", bundle, getSourceFile ("examples/TestSignal.wav").getFullPathName(),
                                     output.getFullPathName(), "--bpm", "120", "--playing",
                                     "--midi-in", getSourceFile ("examples/TestNotes.mid").getFullPathName(),
                                     "--midi-out", folder.getChildFile ("out.mid").getFullPathName() });
    ASSERT_EQ (rendered.exitCode, 0) << rendered.output;

    WavFile::Audio input, audio;
    ASSERT_TRUE (WavFile::read (getSourceFile ("examples/TestSignal.wav"), input).wasOk());
    ASSERT_TRUE (WavFile::read (output, audio).wasOk());
    // The render has to be as long as its input and not silent: the peak over all channels must
    // pass 0.01, about -40 dB of full scale.
    EXPECT_EQ (audio.samples.getNumSamples(), input.samples.getNumSamples());
    EXPECT_GT (audio.samples.getMagnitude (0, audio.samples.getNumSamples()), 0.01f);
}

// The list is made when GoogleTest registers its cases, before any test body runs. Each "*.txt"
// stands for one example and needs a ".pd" of the same name, as the test passes both to "new".
INSTANTIATE_TEST_SUITE_P (Guide, GuideExampleTest,
                          testing::ValuesIn ([]
                          {
                              std::vector<std::string> names;

                              for (const auto& file : getSourceFile ("docs/examples").findChildFiles (juce::File::findFiles, false, "*.txt"))
                                  names.push_back (file.getFileNameWithoutExtension().toStdString());

                              // The order in which a folder lists its files is not fixed, so
                              // sorting keeps the order of the cases the same everywhere.
                              std::sort (names.begin(), names.end());
                              return names;
                          }()),
                          [] (const auto& info) { return info.param; });
