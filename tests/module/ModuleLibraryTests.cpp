// Pd's common libraries built into the module (cyclone, zexy, iemlib,
// list-abs): a plug-in made from each patch plays, sample for sample, what
// Debian's Pd plays from it with Debian's builds of the libraries; their names
// need the declarations they need in Pd, and what the plug-in can't load is
// told plainly.

#include "EngineRender.h"
#include "ModuleFixture.h"
#include "NamedCases.h"
#include "PdBatchRender.h"

#include <host/TarvelinConsole.h>

namespace
{
    juce::File getLibraryFixture (const juce::String& fileName)
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile ("libraries").getChildFile (fileName);
    }

    constexpr int numSamples = 4096;
}

//==============================================================================
struct LibraryCase
{
    std::string name;               // of the case
    juce::String patch;             // in tests/libraries
    juce::String reference = {};    // what Debian's Pd plays instead, when it can't reach the names the patch uses
    juce::StringArray carried = {}; // files the patch reads, beside it
};

void PrintTo (const LibraryCase& libraryCase, std::ostream* stream)
{
    *stream << libraryCase.patch;
}

class ModuleLibraryTest  : public ModuleFixture,
                           public testing::WithParamInterface<LibraryCase>
{
protected:
    PluginBundle makeLibraryBundle (const juce::String& patch, const juce::StringArray& carried = {})
    {
        PluginBundle::Sources sources { juce::File (TARVELIN_BUILT_MODULE), getLibraryFixture (patch), juce::File (TARVELIN_TEST_DIR).getChildFile ("extra/Extra.txt") };

        for (const auto& file : carried)
            sources.carried.add (getLibraryFixture (file));

        const auto result = PluginBundle::create ("Library", sources, folder, false);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return PluginBundle (folder.getChildFile ("Library.vst3"));
    }

    // The patch opens when the host first prepares the plug-in.
    std::unique_ptr<HostedPlugin> loadOpened (const PluginBundle& bundle)
    {
        auto plugin = load (bundle);

        if (plugin != nullptr)
            plugin->playSilentBlock();

        return plugin;
    }

    static juce::StringArray readErrors (const HostedPlugin& plugin)
    {
        juce::StringArray errors;

        for (const auto& message : plugin.readConsole())
            if (message.level <= (int) TarvelinConsoleLevel::error)
                errors.add (message.text);

        return errors;
    }
};

TEST_P (ModuleLibraryTest, PlaysWhatDebiansPdPlays)
{
    const auto& libraryCase = GetParam();
    const auto plugin = load (makeLibraryBundle (libraryCase.patch, libraryCase.carried));
    ASSERT_NE (plugin, nullptr);

    const juce::AudioBuffer<float> silence (2, numSamples);
    auto input = silence;
    input.clear();
    const auto played = render (*plugin, input, { 64 }).audio;
    EXPECT_TRUE (readErrors (*plugin).isEmpty()) << readErrors (*plugin).joinIntoString ("\n");
    EXPECT_GT (played.getMagnitude (0, numSamples), 0.0f);

    for (const auto& file : libraryCase.carried)
        ASSERT_TRUE (getLibraryFixture (file).copyFileTo (folder.getChildFile (file)));

    const auto reference = renderWithPdBatch (getLibraryFixture (libraryCase.reference.isEmpty() ? libraryCase.patch : libraryCase.reference),
                                              numSamples, folder);
    ASSERT_EQ (reference.getNumSamples(), numSamples) << "pd -batch wrote no output";
    expectSameRender (played, reference);
}

INSTANTIATE_TEST_SUITE_P (Libraries, ModuleLibraryTest, testing::Values (
    LibraryCase { "cyclone_filters", "Cyclone-filters.pd" },
    LibraryCase { "cyclone_filter_modes", "Cyclone-filter-modes.pd", {}, { "test-input~.pd" } },
    LibraryCase { "cyclone_smoothers", "Cyclone-smoothers.pd" },
    LibraryCase { "cyclone_zl_modes", "Cyclone-zl.pd" },
    LibraryCase { "cyclone_embedded_data", "Cyclone-embed.pd" },
    LibraryCase { "cyclone_counter_and_scale_with_an_exponent", "Cyclone-counter-scale.pd" },
    LibraryCase { "cyclone_operators", "Cyclone-operators.pd" },
    LibraryCase { "cyclone_prefixed_names", "Cyclone-prefixed.pd" },
    LibraryCase { "cyclone_coll_reading_a_file", "Cyclone-coll.pd", {}, { "Coll-data.txt" } },
    LibraryCase { "zexy_z_and_limiter", "Zexy-z-limiter.pd" },
    LibraryCase { "zexy_abstractions", "Zexy-abstractions.pd" },
    LibraryCase { "iemlib_filters", "Iemlib-filters.pd" },
    LibraryCase { "iemlib_prefixed_names", "Iemlib-prefixed.pd", "Iemlib-filters.pd" },
    LibraryCase { "iemlib_abstractions", "Iemlib-abstractions.pd" },
    LibraryCase { "list_abs", "List-abs.pd" }), nameOf<LibraryCase>);

//==============================================================================
class ModuleLibraryNamesTest  : public ModuleLibraryTest {};

// As in a fresh Pd: a bare name without its declaration is not found, and the
// console says where it is; an object left out says why.
TEST_F (ModuleLibraryNamesTest, ABareNameWithoutItsDeclarationFailsAndTellsTheDeclaration)
{
    const auto plugin = loadOpened (makeLibraryBundle ("Undeclared.pd"));
    ASSERT_NE (plugin, nullptr);
    const auto errors = readErrors (*plugin);

    EXPECT_TRUE (errors.contains ("zl is an object of the built-in library cyclone (add [declare -path cyclone] or write cyclone/zl)"))
        << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors.contains ("limiter~ is an object of the built-in library zexy (add [declare -lib zexy] or write zexy/limiter~)"))
        << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors.contains ("gate is an object of the built-in libraries cyclone (add [declare -path cyclone] or write cyclone/gate), "
                                  "iemlib (add [declare -lib iemlib] or write iemlib/gate)"))
        << errors.joinIntoString ("\n");

    EXPECT_TRUE (errors.contains ("scope~ is left out of the built-in library cyclone: it only draws in Pd's own canvas, "
                                  "which the plug-in's editor can't show"))
        << errors.joinIntoString ("\n");

    for (const auto* object : { "zl len", "limiter~", "gate", "filter~ lp2 1000 1 1 0", "scope~" })
        EXPECT_TRUE (errors.contains (object)) << object;
}

// As in Pd: cyclone's library adds its folder, so its objects follow; a
// prefixed cyclone name loads that object, so its bare name follows; every
// library's prefixed names need no declaration.
TEST_F (ModuleLibraryNamesTest, WhatALibraryOrAPrefixedNameReachesIsCreated)
{
    for (const auto* patch : { "Reached-lib-cyclone.pd", "Reached-prefixed.pd" })
    {
        const auto plugin = loadOpened (makeLibraryBundle (patch));
        ASSERT_NE (plugin, nullptr);
        EXPECT_TRUE (readErrors (*plugin).isEmpty()) << patch << ":\n" << readErrors (*plugin).joinIntoString ("\n");
        folder.getChildFile ("Library.vst3").deleteRecursively();
    }
}

// A declaration in one plug-in reveals nothing in another.
TEST_F (ModuleLibraryNamesTest, ADeclarationHoldsForItsOwnPlugInOnly)
{
    const auto declared = loadOpened (makeLibraryBundle ("Iemlib-filters.pd"));
    ASSERT_NE (declared, nullptr);
    EXPECT_TRUE (readErrors (*declared).isEmpty()) << readErrors (*declared).joinIntoString ("\n");

    folder.getChildFile ("Library.vst3").deleteRecursively();
    const auto undeclared = loadOpened (makeLibraryBundle ("Undeclared.pd"));
    ASSERT_NE (undeclared, nullptr);
    EXPECT_TRUE (readErrors (*undeclared).contains ("filter~ lp2 1000 1 1 0"));
}

// Debian's binary would not link into the module either: any file with an
// external's name beside the patch is tried and refused the same way.
TEST_F (ModuleLibraryNamesTest, ACompiledExternalBesideThePatchGetsOneLineNamingIt)
{
    const auto bundle = makeLibraryBundle ("External.pd");
    const auto external = bundle.getPatchFile().getSiblingFile ("accum.pd_linux");
    ASSERT_TRUE (external.replaceWithText ("not a compiled external of this system"));

    const auto plugin = loadOpened (bundle);
    ASSERT_NE (plugin, nullptr);
    const auto errors = readErrors (*plugin);
    EXPECT_TRUE (errors.contains (external.getFullPathName() + ": compiled externals can't be loaded into the plug-in; "
                                  "built in are Pd's extra objects and the libraries cyclone, zexy, iemlib and list-abs"))
        << errors.joinIntoString ("\n");

    for (const auto& error : errors)
        EXPECT_FALSE (error.contains ("ELF") || error.contains ("undefined symbol")) << error;
}
