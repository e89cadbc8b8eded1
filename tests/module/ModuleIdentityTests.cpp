// What a VST3 host learns of the built module and of renamed copies of it:
// names, class IDs, buses, parameters, programs and consoles.

#include "ModuleFixture.h"

#include <PluginReport.h>

#include <sys/stat.h>

#include <iomanip>
#include <sstream>
#include <tuple>

namespace
{
    constexpr uint32_t builtModuleCode = 0x4B707139; // 'Kpq9', the code without configuration

    // The first character becomes the highest byte: "Thru" gives 0x54687275. The parameter type
    // takes only arrays of five characters, so a literal that isn't four characters long doesn't
    // compile. The cast to unsigned char keeps a character above 0x7F from spreading its sign over
    // the higher bytes.
    uint32_t codeOf (const char (&characters)[5])
    {
        return (uint32_t) (unsigned char) characters[0] << 24 | (uint32_t) (unsigned char) characters[1] << 16
             | (uint32_t) (unsigned char) characters[2] << 8 | (uint32_t) (unsigned char) characters[3];
    }

    /*  The class ID of a plug-in that replaces a VST2 one: three kind letters,
        the code, then the first 9 bytes of the name with A-Z in lower case
        (0 past the end), all as hexadecimal digits.
    */
    std::string expectedClassId (const char* kind, uint32_t code, const std::string& name)
    {
        // The digits come to 6 + 8 + 18 = 32, the 16 bytes of a VST3 class ID. Base, case and fill
        // stay set on the stream, but setw holds for one output only and has to be repeated for
        // each number.
        std::ostringstream text;
        text << std::hex << std::uppercase << std::setfill ('0');

        for (int i = 0; i < 3; ++i)
            text << std::setw (2) << (int) (unsigned char) kind[i];

        text << std::setw (8) << code;

        // Nine bytes are written whatever the name's length: "Synth" gives 73796E7468 and then
        // four times 00, and a longer name is cut.
        for (size_t i = 0; i < 9; ++i)
        {
            auto byte = i < name.size() ? (unsigned char) name[i] : 0;
            text << std::setw (2) << (int) (byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
        }

        return text.str();
    }

    // Compares the name and class IDs in the factory's order, the component first and its
    // controller second. The controller's ID is also asked for separately and must agree with the
    // factory's. A wrong number of classes ends only this helper, before it reads past the list;
    // the calling test goes on.
    void expectIdentity (const HostedPlugin& plugin, const std::string& name, uint32_t code)
    {
        EXPECT_EQ (plugin.getInstance().getName(), juce::String (name));
        const auto classes = plugin.readFactoryClasses();
        ASSERT_EQ (classes.size(), 2u);

        EXPECT_EQ (classes[0].category, "Audio Module Class");
        EXPECT_EQ (classes[0].name, juce::String (name));
        EXPECT_EQ (classes[0].classId.toStdString(), expectedClassId ("VST", code, name));
        EXPECT_EQ (classes[1].category, "Component Controller Class");
        EXPECT_EQ (classes[1].name, juce::String (name));
        EXPECT_EQ (classes[1].classId.toStdString(), expectedClassId ("VSE", code, name));
        EXPECT_EQ (plugin.getControllerClassId().toStdString(), expectedClassId ("VSE", code, name));
    }

    // The names come in bus order and include disabled buses, which the count covers too.
    juce::StringArray namesOfBuses (const juce::AudioPluginInstance& instance, bool isInput)
    {
        juce::StringArray names;

        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            names.add (instance.getBus (isInput, i)->getName());

        return names;
    }
}

class ModuleIdentityTest  : public ModuleFixture {};

TEST_F (ModuleIdentityTest, BuiltModuleWithoutConfigurationIsTarvelinAndSaysWhy)
{
    juce::String error;
    // The module lies at Contents/<architecture>/ inside its bundle, so the third parent is the
    // bundle's folder. It is loaded in place, not copied, since makeBundle would add a
    // configuration.
    const auto builtBundle = juce::File (TARVELIN_BUILT_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
    const auto plugin = HostedPlugin::load (builtBundle, error);
    ASSERT_NE (plugin, nullptr) << error;

    expectIdentity (*plugin, "Tarvelin", builtModuleCode);

    const auto console = plugin->readConsole();
    // The count is exact, so one more message fails the test, and the indices below are valid. For
    // the first two messages only the start of the text is compared, for the third only the level.
    ASSERT_EQ (console.size(), 3u);
    EXPECT_EQ (console[0].levelName, "Normal");
    EXPECT_TRUE (console[0].text.startsWith ("Tarvelin 1.0.3 for Pd "));
    EXPECT_EQ (console[1].levelName, "Error");
    EXPECT_TRUE (console[1].text.startsWith ("tarvelin can't find the configuration file \""));
    EXPECT_EQ (console[2].levelName, "Error");
}

TEST_F (ModuleIdentityTest, RenamedCopyIsAnotherPluginWithItsOwnClassIds)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);

    // The name comes from the bundle, the code from the fixture's configuration; the two are
    // independent.
    expectIdentity (*plugin, "Through", codeOf ("Thru"));
    EXPECT_EQ (plugin->getDescription().version, "1.0.3");
    EXPECT_EQ (plugin->getDescription().category, "Fx");
}

TEST_F (ModuleIdentityTest, ClassIdsTakeTheFirstNineBytesOfTheNameInLowerCase)
{
    const auto plugin = load (makeBundle ("MixedCASEName12", "Through"));
    ASSERT_NE (plugin, nullptr);

    expectIdentity (*plugin, "MixedCASEName12", codeOf ("Thru"));
    // A value written out by hand, to check the helper itself, which the other tests rely on:
    // "VST", then "Thru", then "mixedcase". The rest of the name, "Name12", leaves no trace, so
    // two plug-ins with the same code whose names differ only after the ninth byte have the same
    // IDs.
    EXPECT_EQ (expectedClassId ("VST", codeOf ("Thru"), "MixedCASEName12"), "565354" "54687275" "6D6978656463617365");
}

TEST_F (ModuleIdentityTest, InstrumentModuleClassIdsFollowTheSameRule)
{
    // The third argument swaps the binary; the patch and the configuration still come from the
    // fixture.
    const auto plugin = load (makeBundle ("Synth", "Synth", juce::File (TARVELIN_BUILT_INSTRUMENT)));
    ASSERT_NE (plugin, nullptr);

    expectIdentity (*plugin, "Synth", codeOf ("Synt"));
    EXPECT_EQ (plugin->getDescription().version, "1.0.3");
}

TEST_F (ModuleIdentityTest, NewMakesRealCopiesOfModulePatchAndConfiguration)
{
    const auto bundle = makeBundle ("Copied", "Through");
    const auto built = juce::File (TARVELIN_BUILT_MODULE);

    // Asked apart from the content, because comparing content follows a symbolic link and would
    // find it identical.
    EXPECT_FALSE (bundle.getModuleFile().isSymbolicLink());
    EXPECT_TRUE (bundle.getModuleFile().hasIdenticalContentTo (built));
    EXPECT_TRUE (bundle.getPatchFile().hasIdenticalContentTo (getFixtureFile ("Through.pd")));
    EXPECT_TRUE (bundle.getConfigurationFile().hasIdenticalContentTo (getFixtureFile ("Through.txt")));
    EXPECT_EQ (bundle.getModuleFile().getFullPathName(),
               folder.getChildFile ("Copied.vst3/Contents/x86_64-linux/Copied.so").getFullPathName());

    // A hard link is not a symbolic link and has the same content, but it shares its inode with
    // the original. Different inode numbers rule that out.
    struct stat copyStatus {}, builtStatus {};
    ASSERT_EQ (stat (bundle.getModuleFile().getFullPathName().toRawUTF8(), &copyStatus), 0);
    ASSERT_EQ (stat (built.getFullPathName().toRawUTF8(), &builtStatus), 0);
    EXPECT_NE (copyStatus.st_ino, builtStatus.st_ino);
}

TEST_F (ModuleIdentityTest, NewRefusesBadNamesAndMakesNothing)
{
    // Besides separators and control characters the list has names of Windows devices, which are
    // refused in lower case and with an extension too, as "nul.x" shows. Leading or trailing dots
    // and spaces are refused as well, while the name accepted further down has both inside.
    for (const auto* name : { "", "a/b", "back\\slash", ".", "..", ".hidden", "dot.", " lead", "trail ", "CON", "nul.x",
                              "what?", "new\nline" })
    {
        const auto result = PluginBundle::create (name, getSources ("Through"), folder, false);
        EXPECT_TRUE (result.failed()) << name;
    }

    // The limit follows from the folder's name: 250 characters and ".vst3" make 255, the longest
    // file name that common Linux file systems take. With 251 it would be 256.
    const auto tooLong = juce::String::repeatedString ("x", 251);
    EXPECT_TRUE (PluginBundle::create (tooLong, getSources ("Through"), folder, false).failed());
    EXPECT_TRUE (PluginBundle::checkName (juce::String::repeatedString ("x", 250)).wasOk());
    EXPECT_TRUE (PluginBundle::checkName ("My Plug-in 2.0").wasOk());

    // Counts what all the refused calls left behind, so the folder has to be empty when the test
    // starts; checkName creates nothing.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ModuleIdentityTest, NewRefusesToReplaceABundleUnlessAsked)
{
    makeBundle ("Twice", "Through");
    // The second set of sources has another patch on purpose: its content tells whether the first
    // bundle was kept or replaced.
    EXPECT_TRUE (PluginBundle::create ("Twice", getSources ("Transpose"), folder, false).failed());
    EXPECT_TRUE (PluginBundle (folder.getChildFile ("Twice.vst3")).getPatchFile().hasIdenticalContentTo (getFixtureFile ("Through.pd")));

    EXPECT_TRUE (PluginBundle::create ("Twice", getSources ("Transpose"), folder, true).wasOk());
    EXPECT_TRUE (PluginBundle (folder.getChildFile ("Twice.vst3")).getPatchFile().hasIdenticalContentTo (getFixtureFile ("Transpose.pd")));
}

TEST_F (ModuleIdentityTest, BusesAndAcceptedMainBusLayoutsFollowTheBusLines)
{
    const auto plugin = loadFixture ("Layouts");
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    EXPECT_EQ (namesOfBuses (instance, true), juce::StringArray ({ "Input 1", "Input 2" }));
    EXPECT_EQ (namesOfBuses (instance, false), juce::StringArray ({ "Ouput 1", "Ouput 2" }));
    EXPECT_TRUE (instance.getBus (true, 0)->isEnabled());
    // The second input is listed but starts disabled; a host has to enable it.
    EXPECT_FALSE (instance.getBus (true, 1)->isEnabled());

    // Pairs of input and output channels of the main buses, compared in order: mono to mono, then
    // stereo to stereo. Mixed pairs such as 1 to 2 must be missing.
    const auto layouts = PluginReport::findMainBusLayouts (instance);
    EXPECT_EQ (layouts, (std::vector<std::pair<int, int>> { { 1, 1 }, { 2, 2 } }));
}

TEST_F (ModuleIdentityTest, ParametersAndProgramsAreTheConfigurations)
{
    const auto plugin = loadFixture ("Through");
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    const auto& parameters = instance.getParameters();

    // At least two, since the host's list may hold more than the parameters of the configuration;
    // those come first.
    ASSERT_GE (parameters.size(), 2);
    EXPECT_EQ (parameters[0]->getName (128), "Gain");
    // The default is on the host's scale from 0 to 1, the text on the parameter's own, so 0.5 and
    // "1" don't contradict each other.
    EXPECT_FLOAT_EQ (parameters[0]->getDefaultValue(), 0.5f);
    EXPECT_EQ (parameters[0]->getCurrentValueAsText(), "1");
    EXPECT_EQ (parameters[1]->getName (128), "Level");
    EXPECT_EQ (parameters[1]->getLabel(), "units");

    ASSERT_EQ (instance.getNumPrograms(), 2);
    EXPECT_EQ (instance.getProgramName (0), "First");
    EXPECT_EQ (instance.getProgramName (1), "Second");
}

TEST_F (ModuleIdentityTest, ConsoleOfTheConfigurationAndPatchErrors)
{
    const auto plugin = loadFixture ("Broken");
    ASSERT_NE (plugin, nullptr);
    // The patch opens with the first block, so errors of the patch itself can't be expected in the
    // console before this.
    plugin->playSilentBlock();

    EXPECT_TRUE (consoleHas (*plugin, "Error", "tarvelin nonsense unknown option"));
    EXPECT_TRUE (consoleHas (*plugin, "Error", "tarvelin parameter 1: default value out of range"));
    EXPECT_TRUE (consoleHas (*plugin, "Error", "tarvelin parameter set method index: out of range"));
}

// Loading makes the plug-in once, without JUCE's scan, which makes one more to
// describe it: the description is the scan's all the same.
TEST_F (ModuleIdentityTest, LoadingDescribesThePluginAsJucesScanDoes)
{
    for (const auto* fixture : { "Through", "Layouts", "Transpose" })
    {
        const auto bundle = makeBundle (fixture, fixture);
        const auto plugin = load (bundle);
        ASSERT_NE (plugin, nullptr) << fixture;

        juce::OwnedArray<juce::PluginDescription> scanned;
        // The scan makes an instance of its own while the loaded plug-in still exists.
        juce::VST3PluginFormat().findAllTypesForFile (scanned, bundle.getFolder().getFullPathName());
        // One description, although the factory has two classes: the controller is not a plug-in
        // of its own. The check also guards the access to the first element below.
        ASSERT_EQ (scanned.size(), 1) << fixture;

        const auto& loaded = plugin->getDescription();
        const auto& expected = *scanned[0];
        // Compares only what identifies a plug-in, so the descriptive fields have to be compared
        // one by one below.
        EXPECT_TRUE (loaded.isDuplicateOf (expected)) << fixture;
        EXPECT_EQ (loaded.createIdentifierString(), expected.createIdentifierString()) << fixture;
        EXPECT_EQ (loaded.deprecatedUid, expected.deprecatedUid) << fixture;

        // The first entry names std::tuple and so fixes the type that the plain braces after it
        // are converted to. The tuples hold copies of the strings; the field's name is there for
        // the failure message.
        for (const auto& [field, value, scannedValue] : { std::tuple { "name", loaded.name, expected.name },
                                                          { "descriptiveName", loaded.descriptiveName, expected.descriptiveName },
                                                          { "version", loaded.version, expected.version },
                                                          { "category", loaded.category, expected.category },
                                                          { "manufacturerName", loaded.manufacturerName, expected.manufacturerName },
                                                          { "fileOrIdentifier", loaded.fileOrIdentifier, expected.fileOrIdentifier },
                                                          { "pluginFormatName", loaded.pluginFormatName, expected.pluginFormatName } })
            EXPECT_EQ (value, scannedValue) << fixture << " " << field;

        EXPECT_EQ (loaded.numInputChannels, expected.numInputChannels) << fixture;
        EXPECT_EQ (loaded.numOutputChannels, expected.numOutputChannels) << fixture;
        EXPECT_EQ (loaded.isInstrument, expected.isInstrument) << fixture;
    }
}
