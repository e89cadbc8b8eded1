/*
 * Checks how a module file and the configuration text near it become names, options, defaults and
 * a list of errors. Most tests write small files into a temporary folder, run the build on a
 * module path there and compare the resulting record. Error lists are compared as a whole, so the
 * wording, the number and the order of messages all count. Tables of cases cover the options, the
 * final checks and the module kinds, while line splitting and version numbers are tested directly,
 * without files. The last test reads the record that the process holds for itself.
 */
#include "configuration/TarvelinEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
    using Errors = std::vector<std::string>;
    using Buses = std::vector<TarvelinEnvironment::Bus>;

    // In the order in which the build reports them; a different order here would fail the
    // comparisons.
    const std::string lastChecks[] { "code not defined.", "type not defined.", "compatibility not defined." };

    // The final checks run after the configuration has been read, so their messages follow those
    // of the case. With an empty list the result is just the three messages.
    Errors withLastChecks (Errors errors)
    {
        errors.insert (errors.end(), std::begin (lastChecks), std::end (lastChecks));
        return errors;
    }

    // A folder holding a module file and whatever the case puts beside it.
    class EnvironmentFolder : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // ASSERT, because without the folder the files of the test could not be written and
            // the errors that follow would mislead.
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }

        void TearDown() override
        {
            folder.deleteRecursively();
        }

        // The build needs a file to exist at this path but accepts any content, so plain text will
        // do.
        juce::File makeModule (const std::string& fileName) const
        {
            auto module = folder.getChildFile (fileName);
            module.replaceWithText ("not a real module");
            return module;
        }

        void writeFile (const std::string& relativePath, const std::string& content) const
        {
            const auto file = folder.getChildFile (relativePath);
            // The stream doesn't create directories, so a path such as "Echo/Echo.txt" needs its
            // parent made first.
            file.getParentDirectory().createDirectory();
            // Binary mode keeps line ends as given; the cases with "\r\n" and a lone "\r" depend
            // on that.
            std::ofstream stream (file.getFullPathName().toStdString(), std::ios::binary);
            stream << content;
            // Closing flushes what is still buffered and records a failure in the stream, so the
            // check has to come after it.
            stream.close();

            // A file left short would read as another configuration.
            EXPECT_TRUE (stream) << "can't write " << file.getFullPathName();
        }

        TarvelinEnvironment buildWithConfiguration (const std::string& content,
                                                    TarvelinModuleKind::Kind kind = TarvelinModuleKind::effect) const
        {
            // The configuration must be on disk before the build runs, and it must share the
            // module's base name: Echo.so looks for Echo.txt.
            writeFile ("Echo.txt", content);
            return TarvelinEnvironment::build (makeModule ("Echo.so"), missing(), kind);
        }

        // A path at which no test creates a file. Passed as the second module, it makes sure that
        // the build can't fall back to anything.
        juce::File missing() const
        {
            return folder.getChildFile ("missing.so");
        }

        std::string path() const
        {
            return folder.getFullPathName().toStdString();
        }

        // GoogleTest constructs a fixture object for each test, so each test asks for its own
        // folder.
        juce::File folder { makeTemporaryFolder ("tarvelin-environment") };
    };

    // The least that builds without errors: a code of four characters with an upper case letter,
    // the type of the default module kind and a version no newer than the plug-in's. Cases add
    // their lines after it, hence the line end.
    const std::string completeHeader = "code Abcd\ntype effect\ncompatibility 1.0.0\n";
}

//==============================================================================
// What each situation of the build gives.
TEST_F (EnvironmentFolder, AConfigurationWithTheRequiredOptionsIsValidWithDefaults)
{
    const auto environment = buildWithConfiguration (completeHeader);

    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.errors, Errors {});
    // The four characters packed into one number, the first in the highest byte: A is 0x41, b
    // 0x62, c 0x63 and d 0x64.
    EXPECT_EQ (environment.code, 0x41626364);
    EXPECT_EQ (environment.programs, std::vector<std::string> { "Default" });
    EXPECT_EQ (environment.buses, (Buses { { 2, 2 } }));
}

TEST_F (EnvironmentFolder, AnEmptyConfigurationIsValidButReportsTheMissingOptions)
{
    const auto environment = buildWithConfiguration ("");

    // valid tells that a configuration was found and read, not that it had no errors, so an empty
    // file is valid and still gives three messages.
    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.errors, withLastChecks ({}));
    // The code that stays when the configuration gives none; the process-wide record is expected
    // to hold it too.
    EXPECT_EQ (environment.code, 0x4B707139);
}

TEST_F (EnvironmentFolder, AConfigurationThatCantBeOpenedIsReportedAndDefaultsAreAdded)
{
    // A directory with the configuration's name exists but can't be opened as a file.
    ASSERT_TRUE (folder.getChildFile ("Echo.txt").createDirectory().wasOk());

    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.so"), missing());

    EXPECT_FALSE (environment.valid);
    // The message names the folder with a slash at its end, not the configuration file.
    EXPECT_EQ (environment.errors, withLastChecks ({ "can't open the stream \"" + path() + "/\"" }));
    // The defaults are filled in although the build isn't valid, unlike when no configuration is
    // found at all.
    EXPECT_EQ (environment.programs, std::vector<std::string> { "Default" });
    EXPECT_EQ (environment.buses, (Buses { { 2, 2 } }));
}

// A file whose size reads as 0 and whose reading fails: no empty configuration.
TEST_F (EnvironmentFolder, AConfigurationThatCantBeReadIsReportedAndNotTakenAsEmpty)
{
    // On Linux this link can be opened and reports a size of 0, but reading from its start fails
    // with an input/output error. A reader that trusted the size alone would see an empty file and
    // report a valid configuration.
    ASSERT_TRUE (juce::File ("/proc/self/mem").createSymbolicLink (folder.getChildFile ("Echo.txt"), false));

    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.so"), missing());

    EXPECT_FALSE (environment.valid);
    EXPECT_EQ (environment.errors, withLastChecks ({ "can't read the configuration file \"" + path() + "/Echo.txt\": Input/output error" }));
}

TEST_F (EnvironmentFolder, WithoutAConfigurationBothPlacesAreReportedAndNothingIsAdded)
{
    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.so"), missing());

    EXPECT_FALSE (environment.valid);
    // The order is the order of the search: beside the module first, then in the folder that bears
    // its name. The final checks add no messages here, so the list ends after these two.
    EXPECT_EQ (environment.errors, (Errors { "can't find the configuration file \"" + path() + "/Echo.txt\"",
                                             "can't find the configuration file \"" + path() + "/Echo/Echo.txt\"" }));
    // No defaults either: both lists stay empty, and code that reads them after this failure can't
    // count on a first element.
    EXPECT_TRUE (environment.programs.empty());
    EXPECT_TRUE (environment.buses.empty());
}

TEST_F (EnvironmentFolder, AModuleThatCantBeFoundKeepsTheDefaultNames)
{
    // Only the path is made, not the file, so neither of the two modules exists.
    const auto module = folder.getChildFile ("Echo.so");
    const auto environment = TarvelinEnvironment::build (module, missing());

    EXPECT_FALSE (environment.valid);
    // One failure takes three entries: the message, then the two paths that were tried, each as an
    // entry of its own. The final checks follow, which makes six.
    EXPECT_EQ (environment.errors, withLastChecks ({ "can't localize the plugin: ",
                                                     module.getFullPathName().toStdString(),
                                                     missing().getFullPathName().toStdString() }));
    EXPECT_EQ (environment.name, "Tarvelin");
    EXPECT_EQ (environment.patchName, "Tarvelin.pd");
    // With no module there is no folder to derive, so both directories are empty while the names
    // have defaults.
    EXPECT_EQ (environment.pluginDirectory, "");
    EXPECT_EQ (environment.patchDirectory, "");
    EXPECT_EQ (environment.programs, std::vector<std::string> { "Default" });
    EXPECT_EQ (environment.buses, (Buses { { 2, 2 } }));
}

TEST_F (EnvironmentFolder, AModuleWithAnotherExtensionFallsBackToTheSecondFileWithoutErrors)
{
    writeFile ("Host.txt", completeHeader);

    // Echo.exe exists, but its extension isn't one of a module, so the second file decides the
    // name and with it the configuration, Host.txt. Skipping the first file leaves no error.
    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.exe"), makeModule ("Host.so"));

    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.errors, Errors {});
    EXPECT_EQ (environment.name, "Host");
}

TEST_F (EnvironmentFolder, AConfigurationInTheFolderNamedLikeThePluginIsFound)
{
    writeFile ("Echo/Echo.txt", completeHeader + "description in the folder\n");

    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.so"), missing());

    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.description, "in the folder");
    // The patch directory is still the module's folder, although the configuration was read one
    // level below.
    EXPECT_EQ (environment.patchDirectory, path());
    EXPECT_EQ (environment.patchName, "Echo.pd");
}

TEST_F (EnvironmentFolder, TheConfigurationBesideTheModuleComesFirst)
{
    // Both files are complete and differ only in the description, which therefore shows which one
    // was read.
    writeFile ("Echo.txt", completeHeader + "description beside\n");
    writeFile ("Echo/Echo.txt", completeHeader + "description in the folder\n");

    const auto environment = TarvelinEnvironment::build (makeModule ("Echo.so"), missing());

    EXPECT_EQ (environment.description, "beside");
}

//==============================================================================
// The names come from the module file, whatever module extension it has.
class ModuleName : public EnvironmentFolder, public testing::WithParamInterface<std::string> {};

TEST_P (ModuleName, NamesThePluginItsPatchAndItsConfiguration)
{
    // The same Echo.txt serves each extension, since the name is what remains of the module file
    // once its extension is removed.
    writeFile ("Echo.txt", completeHeader);

    const auto environment = TarvelinEnvironment::build (makeModule (GetParam()), missing());

    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.name, "Echo");
    EXPECT_EQ (environment.patchName, "Echo.pd");
    EXPECT_EQ (environment.pluginDirectory, path());
    EXPECT_EQ (environment.patchDirectory, path());
}

// The three extensions are tried on whatever platform the tests run, so recognising them must not
// depend on it.
INSTANTIATE_TEST_SUITE_P (Extensions, ModuleName, testing::Values ("Echo.so", "Echo.dll", "Echo.vst3"));

//==============================================================================
// One configuration after the complete header, and what the build records.
struct ConfigurationCase
{
    // Appended to the complete header, so the required options are already defined when these
    // lines are read.
    std::string lines;
    Errors errors;
    // Does nothing by default, so a case that is only about errors can leave it out. An empty
    // std::function would throw when the test calls it.
    std::function<void (const TarvelinEnvironment&)> check = [] (const TarvelinEnvironment&) {};
};

// GoogleTest prints the parameter of a failed case with this; the lines alone are enough to find
// the case in the table.
std::ostream& operator<< (std::ostream& stream, const ConfigurationCase& configurationCase)
{
    return stream << '"' << configurationCase.lines << '"';
}

class ConfigurationLines : public EnvironmentFolder, public testing::WithParamInterface<ConfigurationCase> {};

TEST_P (ConfigurationLines, RecordValuesAndErrors)
{
    // The header comes first and satisfies the final checks, so the errors expected by a case are
    // exactly those that its own lines cause.
    const auto environment = buildWithConfiguration (completeHeader + GetParam().lines);

    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.errors, GetParam().errors);
    GetParam().check (environment);
}

// For an option that takes one value, the first accepted value stays and later ones are reported
// as already defined. A refused value doesn't define the option: after "midiin yes", the line
// "midiin 1" still takes effect and only the first line gives an error. The switches take 1, 0,
// true and FALSE here, but not yes, on, 2, 10 or -1.
INSTANTIATE_TEST_SUITE_P (Options, ConfigurationLines, testing::Values (
    ConfigurationCase { "midiin 1;\nmidiout true\nkey 0\nplayhead 1\nmidionly FALSE\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            // The semicolon in "midiin 1;" is dropped before the value is read;
                            // otherwise it would not be a boolean.
                            EXPECT_TRUE (e.midiIn);
                            EXPECT_TRUE (e.midiOut);
                            EXPECT_FALSE (e.key);
                            EXPECT_EQ (e.playhead, 1);
                            EXPECT_FALSE (e.midiOnly);
                        } },
    ConfigurationCase { "midiin 1\nmidiin 0\n", { "midiin already defined" },
                        [] (const TarvelinEnvironment& e) { EXPECT_TRUE (e.midiIn); } },
    ConfigurationCase { "midiin yes\nmidiin 1\n", { "midiin 'yes' not a boolean" },
                        [] (const TarvelinEnvironment& e) { EXPECT_TRUE (e.midiIn); } },
    ConfigurationCase { "midiin\n", { "midiin is empty" } },
    ConfigurationCase { "midiout 2\nplayhead yes\nmidionly 10\nkey -1\n",
                        { "midiout '2' not a boolean", "playhead 'yes' not a boolean",
                          "midionly '10' not a boolean", "key '-1' not a boolean" } },
    ConfigurationCase { "reload 0\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            EXPECT_FALSE (e.reload);
                            // The path of the configuration is recorded even when reload is off.
                            EXPECT_TRUE (juce::File (e.configurationFile).existsAsFile());
                        } },
    ConfigurationCase { "reload yes\nreload 1\nreload 0\n", { "reload 'yes' not a boolean", "reload already defined" },
                        [] (const TarvelinEnvironment& e) { EXPECT_TRUE (e.reload); } },
    ConfigurationCase { "paramchanges 1\n", {}, [] (const TarvelinEnvironment& e) { EXPECT_TRUE (e.paramChanges); } },
    ConfigurationCase { "paramchanges on\nparamchanges 1\nparamchanges 0\n", { "paramchanges 'on' not a boolean", "paramchanges already defined" },
                        [] (const TarvelinEnvironment& e) { EXPECT_TRUE (e.paramChanges); } },
    ConfigurationCase { "latency -64\n", {},
                        [] (const TarvelinEnvironment& e) { EXPECT_EQ (e.latency, -64); } },
    ConfigurationCase { "latency x\n", { "latency 'x' not an integer" },
                        [] (const TarvelinEnvironment& e) { EXPECT_EQ (e.latency, 0); } },
    ConfigurationCase { "taillength 1.5;\n", {},
                        [] (const TarvelinEnvironment& e) { EXPECT_EQ (e.tailLength, 1.5f); } },
    ConfigurationCase { "taillength .5\ntaillength 2\n", { "taillength '.5' not a float" },
                        [] (const TarvelinEnvironment& e) { EXPECT_EQ (e.tailLength, 2.0f); } },
    ConfigurationCase { "bus 2\nbus 0 2\nbus 1 1\nbus 1 1\nbus 1 1\n", { "bus '2' not a double integer" },
                        [] (const TarvelinEnvironment& e)
                        {
                            // Buses add up instead of being defined once. Of five lines "bus 2" is
                            // refused, and the other four stay in order, equal ones included.
                            EXPECT_EQ (e.buses, (Buses { { 0, 2 }, { 1, 1 }, { 1, 1 }, { 1, 1 } }));
                        } },
    ConfigurationCase { "program Soft\nprogram\nprogram Loud; \nprogram ;\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            EXPECT_EQ (e.programs, (std::vector<std::string> { "Soft", "Program 2", "Loud", "Program 4" }));
                        } },
    ConfigurationCase { "param -name Gain -min 0 -max 1;\nparam -name Mix\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            // Each line is kept as text, without its closing semicolon; the build
                            // doesn't split it into its flags.
                            EXPECT_EQ (e.params, (std::vector<std::string> { "-name Gain -min 0 -max 1", "-name Mix" }));
                        } },
    ConfigurationCase { "image back.png\ndescription A patch; it plays;\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            EXPECT_EQ (e.image, "back.png");
                            // Only the semicolon at the end goes; the one inside the text belongs
                            // to the description.
                            EXPECT_EQ (e.description, "A patch; it plays");
                        } },
    ConfigurationCase { "image a.png\nimage b.png\ndescription one\ndescription two\n",
                        { "image already defined", "description already defined" },
                        [] (const TarvelinEnvironment& e)
                        {
                            EXPECT_EQ (e.image, "a.png");
                            EXPECT_EQ (e.description, "one");
                        } },
    ConfigurationCase { "# notes\nMidiin 1\nmidiin: 1\n",
                        { "# unknown option", "Midiin unknown option", "midiin: unknown option" } },
    ConfigurationCase { "code ABCDE\n", { "code already defined" },
                        [] (const TarvelinEnvironment& e) { EXPECT_EQ (e.code, 0x41626364); } },
    ConfigurationCase { "type effect\n", { "type already defined" } },
    ConfigurationCase { "compatibility 9.9.9\n", { "compatibility already defined" } },
    ConfigurationCase { "\n   \n  midiin 1\r\nmidiout 1\rkey 1\n", {},
                        [] (const TarvelinEnvironment& e)
                        {
                            // Blank lines and leading spaces are skipped, and "\n", "\r\n" and a
                            // lone "\r" each end a line, so the text holds three options. A
                            // leading tab is not skipped: in the next case it becomes part of the
                            // word, which is then unknown.
                            EXPECT_TRUE (e.midiIn);
                            EXPECT_TRUE (e.midiOut);
                            EXPECT_TRUE (e.key);
                        } },
    ConfigurationCase { "\tmidiin 1\n", { "\tmidiin unknown option" } }));

//==============================================================================
// The options that the final checks look at, without the complete header.
struct FinalCheckCase
{
    // The whole configuration of the case; nothing is put before it.
    std::string lines;
    Errors errors;
};

std::ostream& operator<< (std::ostream& stream, const FinalCheckCase& finalCheckCase)
{
    return stream << '"' << finalCheckCase.lines << '"';
}

class FinalChecks : public EnvironmentFolder, public testing::WithParamInterface<FinalCheckCase> {};

TEST_P (FinalChecks, RecordWhatIsMissingOrWrong)
{
    const auto environment = buildWithConfiguration (GetParam().lines);

    // None of these errors makes the record invalid, since the file itself could be read.
    EXPECT_TRUE (environment.valid);
    EXPECT_EQ (environment.errors, GetParam().errors);
}

const std::string codeAndType = "code Abcd\ntype effect\n";
const std::string wrongSyntax = "compatibility version wrong syntax, should be \"major.minor.bug\".";
// Starts with the quote that closes the refused code, so that "code 'abcd" in front of it gives
// the full message.
const std::string mustContain = "' not a hexadecimal code -  must contain 4 characters with at least one upper case";

// The version cases rest on the plug-in's own version being 1.0.3: that one passes, 1.0.4 is
// newer, and they have to move along with it. A refused code counts as not defined, so "code abcd"
// gives two errors. An empty type line does count as defined: the "type effect" after it is a
// repetition, and no "type not defined." follows.
INSTANTIATE_TEST_SUITE_P (Checks, FinalChecks, testing::Values (
    FinalCheckCase { codeAndType + "compatibility 1.0.4", { "patch has been created for a newer version of the plugin v1.0.4" } },
    FinalCheckCase { codeAndType + "compatibility 1.0.3", {} },
    FinalCheckCase { codeAndType + "compatibility 0.9.9", {} },
    FinalCheckCase { codeAndType + "compatibility 1.0", { wrongSyntax } },
    FinalCheckCase { codeAndType + "compatibility one", { wrongSyntax } },
    FinalCheckCase { codeAndType + "compatibility 1.10.0", { "patch has been created for a newer version of the plugin v1.10.0" } },
    FinalCheckCase { codeAndType, { "compatibility not defined." } },
    FinalCheckCase { "code abcd\ntype effect\ncompatibility 1.0.0", { "code 'abcd" + mustContain, "code not defined." } },
    FinalCheckCase { "code Abcd\ncompatibility 1.0.0", { "type not defined." } },
    FinalCheckCase { "code Abcd\ntype instrument\ncompatibility 1.0.0", { "type wrong: effect binary expected." } },
    FinalCheckCase { "code Abcd\ntype synth\ncompatibility 1.0.0", { "type \"synth \"unknown." } },
    FinalCheckCase { "code Abcd\ntype\ntype effect\ncompatibility 1.0.0", { "type is empty", "type already defined" } },
    FinalCheckCase { "", withLastChecks ({}) }));

//==============================================================================
// Each module takes its own type, refuses the other's and has its own bus when none is declared.
struct ModuleKindCase
{
    TarvelinModuleKind::Kind kind;
    std::string type;
    Errors errors;
    // True when the type is the one the other module takes. An unknown type such as "synth" is an
    // error too, but leaves this false.
    bool forOtherModule;
    // The bus expected without a bus line. It follows the kind of the module and not the type in
    // the file: an instrument module given "type effect" still has { 0, 2 }.
    TarvelinEnvironment::Bus bus;
};

std::ostream& operator<< (std::ostream& stream, const ModuleKindCase& kindCase)
{
    return stream << TarvelinModuleKind::getTypeName (kindCase.kind) << " module, type " << kindCase.type;
}

class ModuleKinds : public EnvironmentFolder, public testing::WithParamInterface<ModuleKindCase> {};

TEST_P (ModuleKinds, CheckTheTypeAndGiveTheDefaultBus)
{
    // The type goes last, without a line end after it, so the last line must be read even when
    // nothing closes it.
    const auto environment = buildWithConfiguration ("code Abcd\ncompatibility 1.0.0\ntype " + GetParam().type, GetParam().kind);

    EXPECT_EQ (environment.kind, GetParam().kind);
    EXPECT_EQ (environment.errors, GetParam().errors);
    EXPECT_EQ (environment.forOtherModule, GetParam().forOtherModule);
    // Only a type meant for the other module keeps the patch from running; with "synth" there is
    // an error, yet the patch runs.
    EXPECT_EQ (environment.runsPatch(), ! GetParam().forOtherModule);
    EXPECT_EQ (environment.buses, std::vector<TarvelinEnvironment::Bus> { GetParam().bus });
}

INSTANTIATE_TEST_SUITE_P (Types, ModuleKinds, testing::Values (
    ModuleKindCase { TarvelinModuleKind::effect,     "effect",     {},                                         false, { 2, 2 } },
    ModuleKindCase { TarvelinModuleKind::effect,     "instrument", { "type wrong: effect binary expected." },     true,  { 2, 2 } },
    ModuleKindCase { TarvelinModuleKind::instrument, "instrument", {},                                         false, { 0, 2 } },
    ModuleKindCase { TarvelinModuleKind::instrument, "effect",     { "type wrong: instrument binary expected." }, true,  { 0, 2 } },
    ModuleKindCase { TarvelinModuleKind::instrument, "synth",      { "type \"synth \"unknown." },                false, { 0, 2 } }));

TEST (ModuleKind, TestsAreLinkedWithTheEffectModulesKind)
{
    // get() takes no argument: the answer depends on which module's definition is linked into the
    // test program, so linking the instrument's would fail here.
    EXPECT_EQ (TarvelinModuleKind::get(), TarvelinModuleKind::effect);
    EXPECT_EQ (TarvelinModuleKind::getOther (TarvelinModuleKind::effect), TarvelinModuleKind::instrument);
}

//==============================================================================
struct SplitCase
{
    std::string line, word, value;
};

std::ostream& operator<< (std::ostream& stream, const SplitCase& splitCase)
{
    return stream << '"' << splitCase.line << '"';
}

// Needs no folder, because splitLine works on the text alone.
class SplitLine : public testing::TestWithParam<SplitCase> {};

TEST_P (SplitLine, GivesTheOptionWordAndItsValue)
{
    const auto [word, value] = TarvelinEnvironment::splitLine (GetParam().line);

    EXPECT_EQ (word, GetParam().word);
    EXPECT_EQ (value, GetParam().value);
}

// Leading spaces are skipped, the word ends at the next space, and any run of spaces and
// semicolons at the end of the line is dropped: "key 1 ; ;; " gives "key" and "1". A semicolon
// before the end stays where it is, so "midiin; 1" gives the word "midiin;". A tab doesn't
// separate, which leaves "key\t1" as one word without a value.
INSTANTIATE_TEST_SUITE_P (Lines, SplitLine, testing::Values (
    SplitCase { "midiin 1;",                      "midiin",      "1" },
    SplitCase { "  bus 2 2 ;",                    "bus",         "2 2" },
    SplitCase { "description A patch; it plays;", "description", "A patch; it plays" },
    SplitCase { "midiin",                         "midiin",      "" },
    SplitCase { "midiin;;",                       "midiin",      "" },
    SplitCase { "midiin; 1",                      "midiin;",     "1" },
    SplitCase { "midiin   ",                      "midiin",      "" },
    SplitCase { "midiin ;",                       "midiin",      "" },
    SplitCase { "key 1 ; ;; ",                    "key",         "1" },
    SplitCase { "key\t1",                         "key\t1",      "" },
    SplitCase { "",                               "",            "" },
    SplitCase { "    ",                           "",            "" },
    SplitCase { ";",                              "",            "" },
    SplitCase { "# notes",                        "#",           "notes" }));

//==============================================================================
struct VersionCase
{
    std::string version;
    // Empty when the text can't be read as three numbers, which keeps it apart from any real
    // result, negative ones included.
    std::optional<int64_t> number;
};

std::ostream& operator<< (std::ostream& stream, const VersionCase& versionCase)
{
    return stream << '"' << versionCase.version << '"';
}

class VersionNumber : public testing::TestWithParam<VersionCase> {};

TEST_P (VersionNumber, WeighsMajorMinorAndBug)
{
    EXPECT_EQ (TarvelinEnvironment::versionNumber (GetParam().version), GetParam().number);
}

// The weights are 100, 10 and 1: 1.0.3 gives 100 + 0 + 3 = 103 and 0.9.9 gives 90 + 9 = 99. Parts
// aren't limited to one digit, so 1.10.0 gives 100 + 100 = 200, the same as 2.0.0. Spaces before a
// number, a sign, another single character as separator and text after the third number are
// accepted. A missing part or a number too large to read gives no result.
INSTANTIATE_TEST_SUITE_P (Versions, VersionNumber, testing::Values (
    VersionCase { "1.0.3",        103 },
    VersionCase { "0.9.9",        99 },
    VersionCase { "1.10.0",       200 },
    VersionCase { "2.0.0",        200 },
    VersionCase { " 1. 0. 4",     104 },
    VersionCase { "+1.0.0",       100 },
    VersionCase { "-1.0.0",       -100 },
    VersionCase { "1.0.3-beta",   103 },
    VersionCase { "1-0-3",        103 },
    VersionCase { "1.0",          std::nullopt },
    VersionCase { "1..3",         std::nullopt },
    VersionCase { "",             std::nullopt },
    VersionCase { "a.b.c",        std::nullopt },
    VersionCase { "99999999999.0.0", std::nullopt }));

//==============================================================================
TEST (EngineVersion, IsTheLinkedEnginesVersion)
{
    // Tied to the engine that is linked in, so an update of the engine has to change this text.
    EXPECT_EQ (TarvelinEnvironment::getPdVersion(), "0.53.1");
}

// A test program is no module, so the process-wide record keeps the defaults.
TEST (ProcessEnvironment, OutsideAModuleKeepsTheDefaultsAndSaysWhy)
{
    EXPECT_EQ (TarvelinEnvironment::getPluginName(), "Tarvelin");
    // Compares the addresses of two calls, not the characters: the text must stay in one place, so
    // that a caller can keep the pointer.
    EXPECT_EQ (TarvelinEnvironment::getPluginNameChars(), TarvelinEnvironment::getPluginNameChars());
    EXPECT_STREQ (TarvelinEnvironment::getPluginNameChars(), "Tarvelin");
    EXPECT_EQ (TarvelinEnvironment::getPatchName(), "Tarvelin.pd");
    EXPECT_FALSE (TarvelinEnvironment::isValid());
    EXPECT_EQ (TarvelinEnvironment::getPluginCode(), 0x4B707139);
    // ASSERT, because front() on an empty list is undefined. The six are the message, the two
    // paths tried and the three final checks.
    ASSERT_EQ (TarvelinEnvironment::getErrors().size(), 6u);
    EXPECT_EQ (TarvelinEnvironment::getErrors().front(), "can't localize the plugin: ");
    EXPECT_EQ (TarvelinEnvironment::getBuses(), (Buses { { 2, 2 } }));
}
