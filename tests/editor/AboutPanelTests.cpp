/*
 * Checks the texts and the look of the two about panels, AboutTarvelin and AboutPatch. The credits
 * embedded in the binary are compared line by line with a table, and the Audio Unit credits with
 * the VST ones. For the patch text, each case writes a small plug-in folder to disk, builds a
 * TarvelinEnvironment from it and passes that to AboutPatch::makeText. The expected result is the
 * description, the file it names, a note that there is none, or the shell's warning. Look-and-feel
 * set-up comes from the shared fixture, which the panel tests derive from.
 */
#include "editor/AboutPatch.h"
#include "editor/AboutTarvelin.h"
#include "LookAndFeelFixture.h"
#include "TemporaryFolder.h"
#include "configuration/TarvelinEnvironment.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    const juce::String creditsVST = juce::String::fromUTF8 (BinaryData::CreditsVST, BinaryData::CreditsVSTSize);
    const juce::String creditsAU = juce::String::fromUTF8 (BinaryData::CreditsAU, BinaryData::CreditsAUSize);

    // Compared character by character with what makeText returns, so a change to the message has
    // to be made in both places. It also serves as a long text for the wrapping test.
    const juce::String shellText = "Hey! Are you in a hurry? You're not supposed to use the plugin like this! "
                                   "The Tarvelin plugin is a meta plugins. It means that the plugin of the "
                                   "Tarvelin distribution can't be directly loaded in a digital audio workstation "
                                   "but must be used to generate new plugins associated with Pure Data patches "
                                   "that will be loadable in the digital audio workstations. Please Read the "
                                   "documentation to generate your first plugins.";

    const juce::String noDocumentation = "No documentation provided for this patch.";

    // The lines of a text whose every line ends with a line feed.
    juce::StringArray linesOf (const juce::String& text)
    {
        // fromLines would add an empty entry after a final line feed, so that character is dropped
        // first: "a\nb\n" gives two lines, not three. The last character goes whatever it is, so
        // callers must make sure of the line feed.
        return juce::StringArray::fromLines (text.dropLastCharacters (1));
    }

    using AboutPanelTest = LookAndFeelTest;

    //==============================================================================
    struct CreditLine
    {
        // Counted from zero; the printed and generated test names add one.
        int index;
        const char* text;
        // True when the line must equal text; otherwise text is only its beginning and something
        // must follow.
        bool whole;
        // Must occur somewhere in the line; looked at only when whole is false.
        const char* mention;
    };

    void PrintTo (const CreditLine& c, std::ostream* os) { *os << "line " << c.index + 1 << ": " << c.text; }

    // The version line is matched whole, so a new version number in the credits needs the same
    // change here. The escaped bytes e2 80 a2 are a bullet.
    const CreditLine creditLines[]
    {
        { 0,  "Tarvelin is a free and open-source audio plugin with Pure Data embedded that offers to load "
              "and to control patches inside a digital audio workstation.", true, "" },
        { 1,  "",                 true,  "" },
        { 2,  "Version: 1.0.3",   true,  "" },
        { 3,  "Author: ",         false, "" },
        { 4,  "Organizations: ",  false, "" },
        { 5,  "Website: ",        false, "" },
        { 6,  "Credits:",         true,  "" },
        { 7,  "\xe2\x80\xa2 Pure Data ", false, " and others" },
        { 8,  "\xe2\x80\xa2 libpd ",     false, " and others" },
        { 9,  "\xe2\x80\xa2 JUCE ",      false, " by " },
        { 10, "\xe2\x80\xa2 VST ",       false, "Steinberg" },
        { 11, "\xe2\x80\xa2 MoodyCamel", false, " by " }
    };

    // Index of the VST row in the table above, counted from zero. The Audio Unit test removes this
    // line, so it has to follow if lines are added before it.
    constexpr int vstLine = 10;

    class CreditsLine : public testing::TestWithParam<CreditLine> {};

    //==============================================================================
    struct PanelCase
    {
        const char* name;
        // A factory and not a panel, because the table is initialised before any fixture is set
        // up; the panel is made inside the test.
        std::function<std::unique_ptr<juce::TextEditor>()> make;
    };

    void PrintTo (const PanelCase& c, std::ostream* os) { *os << c.name; }

    const PanelCase panelCases[]
    {
        { "AboutTarvelin",             [] { return std::make_unique<AboutTarvelin>(); } },
        { "AboutPatchOfTheModule",     [] { return std::make_unique<AboutPatch>(); } },
        { "AboutPatchWithAGivenText",  [] { return std::make_unique<AboutPatch> (shellText); } }
    };

    // The fixture is already a testing::Test, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base.
    class AboutPanel : public AboutPanelTest, public testing::WithParamInterface<PanelCase> {};

    //==============================================================================
    // A plug-in folder: the module, its configuration and the files beside them.
    struct PatchTextCase
    {
        const char* name;
        // The configuration is found by this name: Echo.so goes with Echo.txt.
        const char* moduleName;
        // Paths relative to the plug-in folder, each with its content.
        std::vector<std::pair<std::string, std::string>> files;
        juce::String expected;
    };

    void PrintTo (const PatchTextCase& c, std::ostream* os) { *os << c.name; }

    // Ends with a line feed so that a case can append its description as the next line. Like
    // readme and accented, it must be defined before the table that uses it.
    const std::string header = "code Abcd\ntype effect\ncompatibility 1.0.0\n";
    const juce::String readme = "How to play it:\nturn the knob.\n";
    const char* const accented = "\xc3\x89" "cho doux \xe2\x80\x94 lent\n";

    // A description is first taken as the name of a file beside the module, in a subfolder too,
    // and shown as words when no such file exists, as with the missing readme.txt. The module name
    // Tarvelin.so outranks all this: its warning appears with a readable description file and
    // without any configuration.
    const PatchTextCase patchTextCases[]
    {
        { "AFewWordsAreShown", "Echo.so",
          { { "Echo.txt", header + "description A gentle echo\n" } }, "A gentle echo" },
        { "AFileBesideThePatchIsShown", "Echo.so",
          { { "Echo.txt", header + "description readme.txt\n" }, { "readme.txt", readme.toStdString() } }, readme },
        { "AFileInAFolderBesideThePatchIsShown", "Echo.so",
          { { "Echo.txt", header + "description docs/readme.txt\n" }, { "docs/readme.txt", readme.toStdString() } }, readme },
        { "AFileIsReadAsUtf8Text", "Echo.so",
          { { "Echo.txt", header + "description notes.txt\n" }, { "notes.txt", accented } }, juce::String::fromUTF8 (accented) },
        { "AMissingFileShowsItsName", "Echo.so",
          { { "Echo.txt", header + "description readme.txt\n" } }, "readme.txt" },
        { "ADescriptionIsUtf8Text", "Echo.so",
          { { "Echo.txt", header + "description \xc3\x89" "cho\n" } }, juce::String::fromUTF8 ("\xc3\x89" "cho") },
        { "NoDescriptionGivesANote", "Echo.so",
          { { "Echo.txt", header } }, noDocumentation },
        { "NoConfigurationGivesANote", "Echo.so",
          {}, noDocumentation },
        { "TheShellWarnsWhateverItsDescription", "Tarvelin.so",
          { { "Tarvelin.txt", header + "description readme.txt\n" }, { "readme.txt", readme.toStdString() } }, shellText },
        { "TheShellWithoutConfigurationWarns", "Tarvelin.so",
          {}, shellText }
    };

    class AboutPatchText : public AboutPanelTest, public testing::WithParamInterface<PatchTextCase>
    {
    protected:
        // The files go first, then the base class cleans up.
        void TearDown() override
        {
            folder.deleteRecursively();
            AboutPanelTest::TearDown();
        }

        // Writes the case's files and a dummy module, then builds the environment from them. It is
        // const because only the disk changes, not the fixture.
        TarvelinEnvironment buildEnvironment() const
        {
            for (const auto& [path, content] : GetParam().files)
            {
                const auto file = folder.getChildFile (path);
                // Needed for paths such as docs/readme.txt, whose folder doesn't exist yet.
                file.getParentDirectory().createDirectory();
                // Writes the bytes as they are, so UTF-8 content reaches the reader unconverted.
                file.replaceWithData (content.data(), content.size());
            }

            const auto module = folder.getChildFile (GetParam().moduleName);
            // A case without files skips the loop, so the folder is ensured here as well.
            module.getParentDirectory().createDirectory();
            module.replaceWithText ("not a real module");
            return TarvelinEnvironment::build (module, folder.getChildFile ("missing.so"));
        }

        // GoogleTest makes a new fixture object for each test, so each case gets its folder from
        // this initialiser.
        const juce::File folder { makeTemporaryFolder ("tarvelin-about") };
    };
}

//==============================================================================
// The plug-in's text: the embedded credits.
TEST_F (AboutPanelTest, AboutTarvelinShowsTheCredits)
{
    const AboutTarvelin panel;

    EXPECT_EQ (panel.getText(), creditsVST);
}

TEST (Credits, HaveTwelveLinesEachEndedByALineFeed)
{
    // Must hold before linesOf is called, which would otherwise cut a real character.
    ASSERT_TRUE (creditsVST.endsWith ("\n"));
    EXPECT_EQ (linesOf (creditsVST).size(), 12);
}

TEST_P (CreditsLine, SaysWhatItShould)
{
    // JUCE returns an empty string for an index past the end, so a short text doesn't crash here;
    // the number of lines is checked by the test above.
    const auto line = linesOf (creditsVST)[GetParam().index];
    const juce::String text = juce::String::fromUTF8 (GetParam().text);

    if (GetParam().whole)
    {
        EXPECT_EQ (line, text);
    }
    else
    {
        EXPECT_TRUE (line.startsWith (text)) << line;
        // Something must follow the prefix: "Author: " alone would fail.
        EXPECT_GT (line.length(), text.length()) << line;
        EXPECT_TRUE (line.contains (GetParam().mention)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, CreditsLine, testing::ValuesIn (creditLines),
                          [] (const auto& line) { return "Line" + std::to_string (line.param.index + 1); });

TEST (Credits, ForAudioUnitsLackOnlyTheVstLine)
{
    // Taking index 10 out of the twelve VST lines leaves the eleven expected, in the same order.
    auto lines = linesOf (creditsVST);
    lines.remove (vstLine);

    ASSERT_TRUE (creditsAU.endsWith ("\n"));
    EXPECT_EQ (linesOf (creditsAU), lines);
}

//==============================================================================
// Both panels are set up alike.
TEST_P (AboutPanel, IsAReadOnlyWrappedTextInTheDefaultFont)
{
    const auto panel = GetParam().make();
    // Narrow on purpose: at 120 pixels the long lines have to wrap, which the height check below
    // relies on.
    panel->setSize (120, 370);

    EXPECT_EQ (panel->getName(), juce::String());
    EXPECT_TRUE (panel->isMultiLine());
    EXPECT_TRUE (panel->isReadOnly());
    EXPECT_FALSE (panel->areScrollbarsShown());
    EXPECT_FALSE (panel->isCaretVisible());
    // Compares typeface objects, so the panel has to use the very typeface of the monospaced font.
    EXPECT_EQ (panel->getFont().getTypefacePtr(), getMonospacedFont().getTypefacePtr());
    EXPECT_FLOAT_EQ (panel->getFont().getHeight(), 12.0f);

    // The added line feed is the one linesOf drops. Unwrapped text would be about one font height
    // per line, so the text must be taller than that: the shell's single line has to exceed 12
    // pixels.
    const auto lineCount = linesOf (panel->getText() + "\n").size();
    EXPECT_GT ((float) panel->getTextHeight(), (float) lineCount * panel->getFont().getHeight()) << "not wrapped";
}

INSTANTIATE_TEST_SUITE_P (Table, AboutPanel, testing::ValuesIn (panelCases),
                          nameOf<PanelCase>);

//==============================================================================
// The patch's text.
TEST_P (AboutPatchText, FollowsTheDescription)
{
    // The text is checked on its own and again as the panel shows it, so a failure tells which of
    // the two went wrong.
    const auto text = AboutPatch::makeText (buildEnvironment());
    const AboutPatch panel { text };

    EXPECT_EQ (text, GetParam().expected);
    EXPECT_EQ (panel.getText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Table, AboutPatchText, testing::ValuesIn (patchTextCases),
                          nameOf<PatchTextCase>);

TEST_F (AboutPanelTest, AboutPatchShowsTheModulesTextMadeOnce)
{
    const AboutPatch first, second;

    // Equal addresses mean that both calls return the same stored string and not two equal copies.
    EXPECT_EQ (&AboutPatch::getModuleText(), &AboutPatch::getModuleText());
    EXPECT_EQ (AboutPatch::getModuleText(), AboutPatch::makeText (TarvelinEnvironment::getModuleEnvironment()));
    EXPECT_EQ (first.getText(), AboutPatch::getModuleText());
    EXPECT_EQ (second.getText(), AboutPatch::getModuleText());
}
