// What hosts and validators expect of a plug-in, through the module's VST3
// interfaces: program names.

#include "ModuleFixture.h"

namespace
{
    // Placed before each test's own lines, because a configuration without these three options
    // reports them as missing.
    constexpr auto header = "code Host\ntype effect\ncompatibility 1.0.3\n";

    class ModuleHostTest  : public ModuleFixture
    {
    protected:
        /** A plug-in of a patch of tests/module with a configuration of the test's own. */
        std::unique_ptr<HostedPlugin> loadWithConfiguration (const juce::String& configuration, const juce::String& patch = "Through")
        {
            const auto configurationFile = folder.getChildFile ("Source.txt");
            // EXPECT rather than ASSERT, here and below: ASSERT returns without a value, which a
            // function that returns a pointer can't do.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgramCase; otherwise a failure would print the raw bytes of the case.
void PrintTo (const ProgramCase& programCase, std::ostream* stream)  { *stream << programCase.name; }

class ModuleProgramNames  : public ModuleHostTest,
                            public testing::WithParamInterface<ProgramCase> {};

TEST_P (ModuleProgramNames, EveryProgramHasAName)
{
    const auto plugin = loadWithConfiguration (GetParam().configuration);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->readProgramNames(), GetParam().names);
}

// An unnamed program is numbered by its place in the list, counted from 1: in Soft, empty, Loud
// the second becomes "Program 2". A lone semicolon counts as no name, and without a program line
// there is one program, "Default". The first member of each case becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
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
    // Read before the state is handed over, so that a missing fixture file stops the test here
    // instead of passing empty data to the plug-in.
    ASSERT_TRUE (getFixtureFile ("Unnamed.state").loadFileAsData (state));

    plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());

    // Three separate signs of a full load: the parameter has its value, the patch received its
    // saved message and the program list shows no empty name.
    EXPECT_EQ (plugin->getInstance().getParameters()[0]->getCurrentValueAsText(), "1.5");
    EXPECT_TRUE (consoleHas (*plugin, "Normal", "load: list foo 42"));
    EXPECT_EQ (plugin->readProgramNames(), juce::StringArray { "Default" });
}
