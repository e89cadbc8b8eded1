// Pd's extra objects and abstractions in plug-ins made from the built module:
// each patch loads without an error and plays what the engine, driven directly,
// plays from the same patch.

#include "EngineRender.h"
#include "ModuleFixture.h"
#include "NamedCases.h"

#include <host/TarvelinConsole.h>

namespace
{
    // The name is a path relative to tests/extra, so it may lead into a subfolder: "own/Own.pd"
    // gives extra/own/Own.pd.
    juce::File getExtraFixture (const juce::String& fileName)
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile ("extra").getChildFile (fileName);
    }

    // The magnitude is the highest over all channels and is compared with 0 exactly, so a single
    // tiny sample on one channel already counts as sound.
    bool isSilent (const juce::AudioBuffer<float>& audio)
    {
        return audio.getMagnitude (0, audio.getNumSamples()) == 0.0f;
    }
}

//==============================================================================
struct ExtraCase
{
    std::string name;       // of the case
    juce::String patch;     // in tests/extra; named unlike what it plays, which the patch's folder would give first
};

// GoogleTest finds this by argument-dependent lookup when it prints a case, so it has to stay in
// the namespace of ExtraCase.
void PrintTo (const ExtraCase& extraCase, std::ostream* stream)
{
    *stream << extraCase.patch;
}

class ModuleExtraTest  : public ModuleFixture,
                         public testing::WithParamInterface<ExtraCase>
{
protected:
    // The bundle's name is fixed and the last argument forbids replacing one, so a test can call
    // this only once for its folder. The check is an EXPECT because an ASSERT can't leave a
    // function that returns a value.
    PluginBundle makeExtraBundle (const juce::String& patch)
    {
        const PluginBundle::Sources sources { juce::File (TARVELIN_BUILT_MODULE), getExtraFixture (patch), getExtraFixture ("Extra.txt") };
        const auto result = PluginBundle::create ("Extra", sources, folder, false);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return PluginBundle (folder.getChildFile ("Extra.vst3"));
    }

    static void expectNoErrors (const HostedPlugin& plugin)
    {
        // Levels at or below error in number fail; only those above it pass.
        for (const auto& message : plugin.readConsole())
            EXPECT_GT (message.level, (int) TarvelinConsoleLevel::error) << message.levelName << ": " << message.text;
    }
};

TEST_P (ModuleExtraTest, LoadsWithoutErrorAndPlaysAsTheEngine)
{
    const auto plugin = load (makeExtraBundle (GetParam().patch));
    ASSERT_NE (plugin, nullptr);
    expectNoErrors (*plugin);

    const auto input = makeNoise (2, 8192);
    const auto played = render (*plugin, input, { 64 }).audio;
    // Two silent renders would be equal too, so the comparison below means something only if the
    // plug-in sounds.
    EXPECT_FALSE (isSilent (played));
    expectSameRender (played, renderWithEngine (getExtraFixture (GetParam().patch), input, 48000.0));
}

// GoogleTest allows letters, digits and underscores in a case name, hence complex_mod for a patch
// spelled with hyphens.
INSTANTIATE_TEST_SUITE_P (Extra, ModuleExtraTest, testing::Values (
    ExtraCase { "bob", "Play-bob~.pd" },
    ExtraCase { "bonk", "Play-bonk~.pd" },
    ExtraCase { "choice", "Play-choice.pd" },
    ExtraCase { "fiddle", "Play-fiddle~.pd" },
    ExtraCase { "loop", "Play-loop~.pd" },
    ExtraCase { "lrshift", "Play-lrshift~.pd" },
    ExtraCase { "pique", "Play-pique.pd" },
    ExtraCase { "sigmund", "Play-sigmund~.pd" },
    ExtraCase { "stdout", "Play-stdout.pd" },
    ExtraCase { "output", "Play-output~.pd" },
    ExtraCase { "rev1", "Play-rev1~.pd" },
    ExtraCase { "rev2", "Play-rev2~.pd" },
    ExtraCase { "rev3", "Play-rev3~.pd" },
    ExtraCase { "hilbert", "Play-hilbert~.pd" },
    ExtraCase { "complex_mod", "Play-complex-mod~.pd" },
    ExtraCase { "declared_paths", "Declared.pd" }), nameOf<ExtraCase>);

// An abstraction beside the patch, named like one of Pd's, is the one it gets.
TEST_F (ModuleExtraTest, ThePatchsOwnFolderComesBeforePdsExtraFolder)
{
    const auto plugin = load (makeExtraBundle ("own/Own.pd"));
    ASSERT_NE (plugin, nullptr);
    const auto input = makeNoise (2, 1024);
    const auto played = render (*plugin, input, { 64 }).audio;

    // The two channels have different factors, so a swap shows as well: 0.25 on both inputs must
    // give 0.75 on the first output and -0.25 on the second, at the same sample.
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ (played.getSample (0, i), input.getSample (0, i) * 3.0f) << "sample " << i;
        ASSERT_EQ (played.getSample (1, i), -input.getSample (1, i)) << "sample " << i;
    }
}
