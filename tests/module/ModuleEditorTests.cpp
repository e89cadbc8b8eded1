// The built module's editor, opened through JUCE's VST3 host in real windows:
// pointer events from the display server on an example's objects and on the
// flower, the console window, many openings while audio runs (200 of them
// counting what the module leaves behind), and the snapshot command. Every
// case runs on a display server of its own.

#include "EditorEvents.h"
#include "ModuleFixture.h"
#include "ScalerPlayer.h"
#include "XClipboard.h"
#include "XTestKeyboard.h"

#include <AudioThread.h>
#include <HostedEditor.h>

#include <cmath>
#include <optional>
#include <string>

namespace
{
    // StereoGainPan's objects in its editor: the patch's places less the
    // area's corner (20, 20) and a pixel. The slider's track runs from 3
    // pixels after its left edge to 4 before its right one.
    constexpr int gainIndex = 1, muteIndex = 3;
    const juce::Rectangle<int> muteToggle { 69, 142, 19, 19 };
    const juce::Rectangle<int> gainSlider { 67, 43, 156, 16 };

    // The same objects in the editor of tests/module/Controls.
    const juce::Rectangle<int> controlsToggle { 39, 9, 21, 21 };
    const juce::Rectangle<int> controlsSlider { 7, 49, 156, 16 };

    // The console's list starts under the window's 24-pixel tab bar.
    constexpr juce::Point<int> firstConsoleRow { 60, 33 };

    constexpr juce::Point<int> awayFromTheWindows { 5, 1000 };

    // The console's first button, the level menu's, under its list.
    constexpr juce::Point<int> levelButton { 10, 352 };

    juce::Point<int> atFraction (juce::Rectangle<int> slider, float fraction)
    {
        return { slider.getX() + 3 + juce::roundToInt (fraction * (float) (slider.getWidth() - 7)), slider.getCentreY() };
    }

    void runFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    float valueOf (const HostedPlugin& plugin, int index)
    {
        return plugin.getInstance().getParameters()[index - 1]->getValue();
    }

    void setFromText (HostedPlugin& plugin, int index, const juce::String& text)
    {
        auto* parameter = plugin.getInstance().getParameters()[index - 1];
        parameter->setValue (parameter->getValueForText (text));
    }

    // The console shows the Normal level and the more severe ones; a copy ends every message with a line feed.
    std::string copyOfShownMessages (const HostedPlugin& plugin)
    {
        juce::String text;

        for (const auto& message : plugin.readConsole())
            if (message.level <= 2)
                text << message.text << "\n";

        return text.toStdString();
    }

    // The last value the patch of tests/module/Controls printed for the object.
    std::optional<float> lastPrinted (const HostedPlugin& plugin, const juce::String& object)
    {
        std::optional<float> value;

        for (const auto& message : plugin.readConsole())
            if (message.text.startsWith (object + ": "))
                value = message.text.fromFirstOccurrenceOf (": ", false, false).getFloatValue();

        return value;
    }
}

class ModuleEditorTest  : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        ASSERT_TRUE (display.isOpen());
    }

    juce::String makeExampleBundle (const juce::String& name)
    {
        const auto examples = juce::File (TARVELIN_TEST_DIR).getSiblingFile ("examples");
        const PluginBundle::Sources sources { juce::File (TARVELIN_BUILT_MODULE), examples.getChildFile (name + ".pd"),
                                              examples.getChildFile (name + ".txt") };
        const auto result = PluginBundle::create (name, sources, folder, false);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return folder.getChildFile (name + ".vst3").getFullPathName();
    }

    std::unique_ptr<HostedPlugin> loadExample (const juce::String& name)
    {
        return load (PluginBundle (makeExampleBundle (name)));
    }

    std::unique_ptr<HostedEditor> open (HostedPlugin& plugin)
    {
        auto editor = std::make_unique<HostedEditor> (plugin);
        EXPECT_TRUE (editor->waitUntilShown (display));
        return editor;
    }

    juce::Image takeStillPicture (const HostedEditor& editor)
    {
        display.movePointer (awayFromTheWindows);
        return display.waitForStillPicture (editor.getWindowId());
    }

    // Presses the button on one point of the editor, moves to the other in steps and releases it.
    void drag (const HostedEditor& editor, juce::Point<int> from, juce::Point<int> to)
    {
        constexpr int steps = 8;
        display.movePointer (editor.getScreenPosition (from));
        display.pressButton();
        runFor (20);

        for (int step = 1; step <= steps; ++step)
        {
            display.movePointer (editor.getScreenPosition (from + (to - from) * step / steps));
            runFor (10);
        }

        display.releaseButton();
    }

    // Copies every row of the console window with the keyboard and reads the display's clipboard.
    std::string copyConsole (DisplayConnection::WindowId console)
    {
        XTestKeyboard keyboard;
        XClipboard clipboard;
        EXPECT_TRUE (keyboard.isAvailable() && clipboard.isAvailable());

        // A click on a row gives the list the keyboard.
        display.click (display.getScreenBounds (console).getPosition() + firstConsoleRow);
        runFor (100);
        keyboard.press ("Control_L");
        for (const auto* key : { "a", "c" })
        {
            keyboard.press (key);
            keyboard.release (key);
        }
        keyboard.release ("Control_L");

        // The clipboard is empty until the keys have been answered.
        std::string text;
        display.waitForAnswer ([&]
        {
            clipboard.request();
            return display.waitForAnswer ([&] { return clipboard.takeAnswer (text); }) && ! text.empty();
        });
        return text;
    }

    DisplayConnection display;
};

//==============================================================================
TEST_F (ModuleEditorTest, AClickOnAnExamplesToggleSetsItsParameterInTheHost)
{
    const auto plugin = loadExample ("StereoGainPan");
    const AudioThread audio (*plugin);
    const auto editor = open (*plugin);
    ASSERT_EQ (valueOf (*plugin, muteIndex), 0.0f);

    display.click (editor->getScreenPosition (muteToggle.getCentre()));
    EXPECT_TRUE (display.waitForAnswer ([&] { return valueOf (*plugin, muteIndex) == 1.0f; }));

    display.click (editor->getScreenPosition (muteToggle.getCentre()));
    EXPECT_TRUE (display.waitForAnswer ([&] { return valueOf (*plugin, muteIndex) == 0.0f; }));
}

TEST_F (ModuleEditorTest, ADragOnAnExamplesSliderSetsItsParameterInTheHost)
{
    const auto plugin = loadExample ("StereoGainPan");
    const AudioThread audio (*plugin);
    const auto editor = open (*plugin);

    // The parameter's range is the slider's, so its value is the slider's
    // fraction. The slider is steady on click: the drag starts at its knob.
    // Both ends and the whole pixels of the slider's steps: within two pixels.
    drag (*editor, atFraction (gainSlider, valueOf (*plugin, gainIndex)), atFraction (gainSlider, 0.75f));
    const auto twoPixels = 2.0f / (float) (gainSlider.getWidth() - 7);
    EXPECT_TRUE (display.waitForAnswer ([&] { return std::abs (valueOf (*plugin, gainIndex) - 0.75f) <= twoPixels; }))
        << valueOf (*plugin, gainIndex);
}

TEST_F (ModuleEditorTest, AClickAndADragChangeThePatchsObjects)
{
    const auto plugin = loadFixture ("Controls");
    const AudioThread audio (*plugin);
    const auto editor = open (*plugin);

    display.click (editor->getScreenPosition (controlsToggle.getCentre()));
    EXPECT_TRUE (display.waitForAnswer ([&] { return lastPrinted (*plugin, "toggle") == 1.0f; }));

    // Steady on click: the knob moves from 0 by the drag's length.
    drag (*editor, atFraction (controlsSlider, 0.5f), atFraction (controlsSlider, 0.75f));
    const auto isNearAQuarter = [&]
    {
        const auto value = lastPrinted (*plugin, "slider");
        return value.has_value() && std::abs (*value - 25.0f) < 1.0f;
    };
    EXPECT_TRUE (display.waitForAnswer (isNearAQuarter)) << lastPrinted (*plugin, "slider").value_or (-1.0f);
}

TEST_F (ModuleEditorTest, TheFlowerOpensTheConsoleWindowWhichListsThePluginsMessages)
{
    const auto plugin = loadExample ("StereoGainPan");
    const AudioThread audio (*plugin);
    const auto editor = open (*plugin);

    const auto console = editor->openConsole (display);
    ASSERT_NE (console, 0u);
    EXPECT_EQ (display.getScreenBounds (console).getWidth(), 300);
    EXPECT_EQ (display.getScreenBounds (console).getHeight(), 370);

    const auto expected = copyOfShownMessages (*plugin);
    EXPECT_NE (expected.find ("StereoGainPan: ready\n"), std::string::npos) << expected;
    EXPECT_EQ (copyConsole (console), expected);
}

TEST_F (ModuleEditorTest, ClosesWhileItsConsoleWindowIsOpen)
{
    const auto plugin = loadExample ("StereoGainPan");
    const AudioThread audio (*plugin);
    auto editor = open (*plugin);
    ASSERT_NE (editor->openConsole (display), 0u);

    editor.reset();
    EXPECT_TRUE (runUntil ([&] { return display.findWindow ("StereoGainPan") == 0; }));

    const auto blocks = audio.getNumBlocks();
    EXPECT_TRUE (runUntil ([&] { return audio.getNumBlocks() > blocks + 4; }));

    editor = open (*plugin);
    EXPECT_NE (editor->openConsole (display), 0u);
}

// A host closes the editor while the console's level menu is open and deletes
// the plug-in right after: the module keeps nothing of them and goes on.
TEST_F (ModuleEditorTest, ClosedWithTheLevelMenuOpenAndDeletedRightAfter)
{
    const PluginBundle bundle (makeExampleBundle ("StereoGainPan"));
    const auto witness = load (bundle);
    const AudioThread audio (*witness);
    const auto before = witness->countModuleObjects();

    auto plugin = load (bundle);
    auto editor = open (*plugin);
    const auto console = editor->openConsole (display);
    ASSERT_NE (console, 0u);
    const auto withConsole = witness->countModuleObjects().windows;

    display.click (display.getScreenBounds (console).getPosition() + levelButton);
    ASSERT_TRUE (display.waitForAnswer ([&] { return witness->countModuleObjects().windows == withConsole + 1; }));

    editor.reset();
    plugin.reset();

    EXPECT_TRUE (runUntil ([&] { return witness->countModuleObjects() == before; })) << witness->countModuleObjects();
    const auto blocks = audio.getNumBlocks();
    EXPECT_TRUE (runUntil ([&] { return audio.getNumBlocks() > blocks + 4; }));
}

TEST_F (ModuleEditorTest, OpensAndClosesManyTimesWhileAudioRunsAndDrawsTheSame)
{
    const auto plugin = loadExample ("StereoGainPan");
    const AudioThread audio (*plugin);
    const auto first = takeStillPicture (*open (*plugin));

    for (int opening = 0; opening < 10; ++opening)
    {
        const auto editor = open (*plugin);
        runFor (30);

        // Every other editor closes with its console window open.
        if (opening % 2 == 0)
        {
            EXPECT_NE (editor->openConsole (display), 0u);
        }
    }

    EXPECT_TRUE (runUntil ([&] { return display.findWindow ("StereoGainPan") == 0; }));
    EXPECT_TRUE (DisplayConnection::isSamePicture (takeStillPicture (*open (*plugin)), first));
    EXPECT_GT (audio.getNumBlocks(), 0);
}

// The patch's audio stays exact, and the module is left with no editor and no window more.
TEST_F (ModuleEditorTest, OpensAndClosesTwoHundredTimesWhileAudioPlaysAndLeavesNothingBehind)
{
    constexpr int gain = 40;
    const auto plugin = loadFixture ("Scaler");
    ScalerPlayer::Faults faults;
    ScalerPlayer player (plugin->getInstance(), gain, faults);
    ASSERT_TRUE (player.waitForBlocks (1));
    const auto before = plugin->countModuleObjects();
    ASSERT_EQ (before.editors, 0);

    for (int opening = 0; opening < 200; ++opening)
    {
        const auto editor = open (*plugin);
        const auto whileOpen = plugin->countModuleObjects();
        ASSERT_EQ (whileOpen.editors, 1) << "opening " << opening;
        ASSERT_GT (whileOpen.windows, before.windows) << "opening " << opening;

        // Now and then the editor closes with its console window open.
        if (opening % 25 == 0)
        {
            ASSERT_NE (editor->openConsole (display), 0u) << "opening " << opening;
        }
    }

    EXPECT_TRUE (runUntil ([&] { return plugin->countModuleObjects() == before; }));
    EXPECT_EQ (plugin->countModuleObjects().windows, before.windows);
    EXPECT_EQ (plugin->countModuleObjects().editors, 0);
    EXPECT_EQ (display.findWindow ("Scaler"), 0u);
    EXPECT_TRUE (player.waitForBlocks (player.getNumChecked() + 4));
    player.stop();
    EXPECT_EQ (ScalerPlayer::playAndCompare (plugin->getInstance(), 0, gain, 0), "");

    for (const auto& fault : faults.take())
        ADD_FAILURE() << fault;
}

TEST_F (ModuleEditorTest, APatchWithoutGraphOnParentGetsTheDefaultSize)
{
    const auto plugin = loadFixture ("Through");
    const auto editor = open (*plugin);

    EXPECT_EQ (display.getScreenBounds (editor->getWindowId()).getWidth(), 400);
    EXPECT_EQ (display.getScreenBounds (editor->getWindowId()).getHeight(), 300);
}

//==============================================================================
TEST_F (ModuleEditorTest, SnapshotWithoutDisplayStartsItsOwnAndPicturesTheEditorAndTheConsole)
{
    const auto bundle = makeExampleBundle ("StereoGainPan");
    const auto editorFile = folder.getChildFile ("editor.png");
    const auto consoleFile = folder.getChildFile ("console.png");

    const auto run = runTool ({ "snapshot", bundle, editorFile.getFullPathName(), "--console", consoleFile.getFullPathName() },
                              { "env", "-u", "DISPLAY" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.output, "");

    const auto plugin = load (PluginBundle (bundle));
    const AudioThread audio (*plugin);
    EXPECT_TRUE (DisplayConnection::isSamePicture (juce::ImageFileFormat::loadFrom (editorFile).convertedToFormat (juce::Image::RGB),
                                                   takeStillPicture (*open (*plugin))));

    const auto console = juce::ImageFileFormat::loadFrom (consoleFile);
    EXPECT_EQ (console.getWidth(), 300);
    EXPECT_EQ (console.getHeight(), 370);
}

TEST_F (ModuleEditorTest, SnapshotShowsTheParametersSet)
{
    const auto bundle = makeExampleBundle ("StereoGainPan");
    const auto file = folder.getChildFile ("muted.png");
    const auto run = runTool ({ "snapshot", bundle, file.getFullPathName(), "--set", "3=1", "--set", "1=-12" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto plugin = load (PluginBundle (bundle));
    const AudioThread audio (*plugin);
    const auto unset = takeStillPicture (*open (*plugin));

    // The patch gets the parameters on the next blocks; a new editor draws what it holds then.
    setFromText (*plugin, muteIndex, "1");
    setFromText (*plugin, gainIndex, "-12");
    const auto blocks = audio.getNumBlocks();
    ASSERT_TRUE (runUntil ([&] { return audio.getNumBlocks() > blocks + 2; }));

    const auto picture = juce::ImageFileFormat::loadFrom (file).convertedToFormat (juce::Image::RGB);
    EXPECT_TRUE (DisplayConnection::isSamePicture (picture, takeStillPicture (*open (*plugin))));
    EXPECT_FALSE (DisplayConnection::isSamePicture (picture, unset));
}

// The table of keys that the Windows module must answer alike under Wine
// (tools/wine-checks.sh): every key typed with the display's keyboard and
// the line the patch prints for each press and release.
TEST_F (ModuleEditorTest, SnapshotTypesTheKeyTableAndThePatchGetsItsNumbersAndNames)
{
    const auto bundle = makeBundle ("Keys", "Keys").getFolder().getFullPathName();
    const auto keys = juce::StringArray::fromLines (getFixtureFile ("Keys.keys").loadFileAsString().trim()).joinIntoString (",");
    const auto run = runTool ({ "snapshot", bundle, folder.getChildFile ("keys.png").getFullPathName(), "--keys", keys });

    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.output.toStdString(), getFixtureFile ("Keys.expected").loadFileAsString().toStdString());

    const auto unknown = runTool ({ "snapshot", bundle, folder.getChildFile ("none.png").getFullPathName(), "--keys", "a,NoSuchKey" });
    EXPECT_EQ (unknown.exitCode, 1);
    EXPECT_TRUE (unknown.output.contains ("no key is named \"NoSuchKey\"")) << unknown.output;
}

TEST_F (ModuleEditorTest, SnapshotRefusesWhatItCantUseWithStatusTwo)
{
    const auto bundle = makeExampleBundle ("StereoGainPan");
    const auto out = folder.getChildFile ("out.png").getFullPathName();

    EXPECT_EQ (runTool ({ "snapshot", folder.getChildFile ("Missing.vst3").getFullPathName(), out }).exitCode, 2);
    EXPECT_EQ (runTool ({ "snapshot", bundle }).exitCode, 2);
    EXPECT_EQ (runTool ({ "snapshot", bundle, out, "--set", "1=99" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "snapshot", bundle, out, "--console" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "snapshot", bundle, out, "--size", "2" }).exitCode, 2);
    EXPECT_EQ (runTool ({ "snapshot", bundle, out, "--keys" }).exitCode, 2);
    EXPECT_FALSE (folder.getChildFile ("out.png").exists());
}
