// The LV2 module's editor in a real LV2 host: jalv.gtk3 embeds it in its
// window, which takes its size, and it draws what the VST3 module's editor
// draws for the same plug-in.

#include "ModuleFixture.h"
#include "XScreenGrab.h"

#include <juce_graphics/juce_graphics.h>

class Lv2EditorTest  : public ModuleFixture
{
protected:
    juce::Image snapshotOfVst3Editor (const juce::String& fixture)
    {
        const auto picture = folder.getChildFile ("vst3.png");
        const auto run = runTool ({ "snapshot", makeBundle (fixture, fixture).getFolder().getFullPathName(), picture.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return juce::ImageFileFormat::loadFrom (picture);
    }

    static bool showsTheSame (const XScreenGrab& screen, juce::Point<int> at, const juce::Image& picture)
    {
        if (at.x + picture.getWidth() > screen.width || at.y + picture.getHeight() > screen.height)
            return false;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (screen.at (at.x + x, at.y + y) != (picture.getPixelAt (x, y).getARGB() & 0xffffff))
                    return false;

        return true;
    }
};

TEST_F (Lv2EditorTest, JalvShowsTheEditorAsTheVst3HostDoes)
{
#ifdef TARVELIN_JALV_CANT_LOAD_THE_MODULE
    GTEST_SKIP() << "jalv, built without the sanitizer, can't load this build's module";
#endif
    const auto expected = snapshotOfVst3Editor ("Controls");
    ASSERT_TRUE (expected.isValid());

    const auto lv2 = PluginBundle::create ("Controls", getSources ("Controls", juce::File (TARVELIN_BUILT_LV2_MODULE)), folder, false,
                                           nullptr, PluginBundle::Format::lv2);
    ASSERT_TRUE (lv2.wasOk()) << lv2.getErrorMessage();

    juce::ChildProcess jalv;
    const auto size = juce::String (expected.getWidth()) + "x" + juce::String (expected.getHeight());
    ASSERT_TRUE (jalv.start (juce::StringArray { "bash", TARVELIN_TEST_DIR "/lv2/jalv-shows.sh", folder.getFullPathName(),
                                                 "urn:tarvelin:Ctls:Controls", size },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // "X Y" once the window of the editor's size shows.
    juce::String place;

    for (char c = 0; jalv.readProcessOutput (&c, 1) == 1 && c != '\n';)
        place += c;

    const auto words = juce::StringArray::fromTokens (place, " ", {});
    ASSERT_EQ (words.size(), 2) << place << jalv.readAllProcessOutput();
    const juce::Point<int> at { words[0].getIntValue(), words[1].getIntValue() };

    // Drawn on the editor's own message thread: it may take a few turns.
    bool same = false;

    for (int attempt = 0; attempt < 40 && ! same; ++attempt)
    {
        same = showsTheSame (XScreenGrab::take(), at, expected);

        if (! same)
            juce::Thread::sleep (100);
    }

    EXPECT_TRUE (same) << "the editor in jalv at " << at.toString() << " differs from the VST3 host's picture";
    jalv.readAllProcessOutput();
}
