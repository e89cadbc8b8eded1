// Pd's extra objects and abstractions in plug-ins made from the built module:
// each patch loads without an error and plays what the engine, driven directly,
// plays from the same patch.

#include "ModuleFixture.h"
#include "NamedCases.h"

#include <TarvelinConsole.h>
#include <pd/Instance.h>

namespace
{
    juce::File getExtraFixture (const juce::String& fileName)
    {
        return juce::File (TARVELIN_TEST_DIR).getChildFile ("extra").getChildFile (fileName);
    }

    // Goes up from the module binary to its folder and across to that folder's sibling: a module
    // at Contents/x/M gives Contents/Resources/extra.
    juce::File getBuiltExtraFolder()
    {
        return juce::File (TARVELIN_BUILT_MODULE).getParentDirectory().getSiblingFile ("Resources").getChildFile ("extra");
    }

    /*  The patch in an engine of this process, with the standard path of the
        built module's bundle, prepared before it opens as a host would have it.
    */
    juce::AudioBuffer<float> renderWithEngine (const juce::File& patch, juce::AudioBuffer<float> audio, double sampleRate)
    {
        // The same block length as the test asks of the plug-in, so both sides run the patch in
        // equal steps.
        constexpr int tick = 64;
        pd::Instance engine;
        // Has to come before openPatch: Pd looks up objects and abstractions while it creates the
        // patch, so a path added later would not help those already looked up.
        engine.addStandardPath (getBuiltExtraFolder().getFullPathName().toStdString());
        engine.prepareDsp (2, 2, sampleRate, tick);
        engine.openPatch (patch.getParentDirectory().getFullPathName().toStdString(), patch.getFileName().toStdString());
        engine.startDsp();

        // Whole ticks only: 8192 samples make 128 of them with nothing over. With a length that 64
        // does not divide, the last samples would come back as the unprocessed input.
        for (int start = 0; start + tick <= audio.getNumSamples(); start += tick)
        {
            // Input and output share these pointers, so each tick overwrites its own input. The
            // buffer came by value, which keeps the caller's noise intact, and it needs at least
            // two channels.
            float* channels[] { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
            engine.processDsp (tick, 2, channels, 2, channels);
        }

        return audio;
    }

    void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
    {
        // The sizes are checked first because the loops index both buffers by those of the
        // expected one. A failed ASSERT leaves this function only, so the first differing sample
        // is reported and the rest are not.
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int channel = 0; channel < expected.getNumChannels(); ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                    << "channel " << channel << ", sample " << i;
    }

    bool isSilent (const juce::AudioBuffer<float>& audio)
    {
        // The magnitude spans all channels, so one non-zero sample in either is enough to count as
        // sound.
        return audio.getMagnitude (0, audio.getNumSamples()) == 0.0f;
    }
}

//==============================================================================
struct ExtraCase
{
    std::string name;       // of the case
    juce::String patch;     // in tests/extra; named unlike what it plays, which the patch's folder would give first
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ExtraCase.
void PrintTo (const ExtraCase& extraCase, std::ostream* stream)
{
    *stream << extraCase.patch;
}

class ModuleExtraTest  : public ModuleFixture,
                         public testing::WithParamInterface<ExtraCase>
{
protected:
    PluginBundle makeExtraBundle (const juce::String& patch)
    {
        const PluginBundle::Sources sources { juce::File (TARVELIN_BUILT_MODULE), getExtraFixture (patch), getExtraFixture ("Extra.txt") };
        const auto result = PluginBundle::create ("Extra", sources, folder, false);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return PluginBundle (folder.getChildFile ("Extra.vst3"));
    }

    static void expectNoErrors (const HostedPlugin& plugin)
    {
        // Only levels numbered above error pass; error itself and anything lower fail.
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
    // Without this, two silent renders would compare equal and the case would pass.
    EXPECT_FALSE (isSilent (played));
    expectSameSamples (played, renderWithEngine (getExtraFixture (GetParam().patch), input, 48000.0));
}

// GoogleTest allows only letters, digits and underscores in the names of cases, and each must be
// unique: hence complex_mod beside Play-complex-mod~.pd.
INSTANTIATE_TEST_SUITE_P (Extra, ModuleExtraTest, testing::Values (
    ExtraCase { "bob", "Play-bob~.pd" },
    ExtraCase { "bonk", "Play-bonk~.pd" },
    ExtraCase { "choice", "Play-choice.pd" },
    ExtraCase { "fiddle", "Play-fiddle~.pd" },
    ExtraCase { "loop", "Play-loop~.pd" },
    ExtraCase { "lrshift", "Play-lrshift~.pd" },
    ExtraCase { "sigmund", "Play-sigmund~.pd" },
    ExtraCase { "stdout", "Play-stdout.pd" },
    ExtraCase { "output", "Play-output~.pd" },
    ExtraCase { "rev1", "Play-rev1~.pd" },
    ExtraCase { "rev2", "Play-rev2~.pd" },
    ExtraCase { "rev3", "Play-rev3~.pd" },
    ExtraCase { "hilbert", "Play-hilbert~.pd" },
    ExtraCase { "complex_mod", "Play-complex-mod~.pd" }), nameOf<ExtraCase>);
