#include "EditorEvents.h"
#include "EditorFrameFixture.h"
#include "NamedCases.h"

#include "editor/GuiComment.h"
#include "editor/GuiLabel.h"
#include "editor/GuiSliderHorizontal.h"
#include "editor/GuiToggle.h"
#include "editor/GuiVuMeter.h"
#include "editor/TarvLookAndFeel.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    // The GUI objects of Frame.pd, in the patch's order.
    enum Listed : size_t { toggle, slider, vuMeter, comment };

    constexpr auto notValid = "Plugin Not Valid";
    constexpr auto noInterface = "No Graphical User Interface Available";

    juce::Image paintOnly (TarvelinEditor& editor)
    {
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    juce::Image paintEntirely (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    // The text as the editor should show it: black, centred, on white.
    juce::Image expectedMessage (const char* text, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::Justification::centred, true);
        return image;
    }

    int countPixels (const juce::Image& image, const std::function<bool (int x, int y)>& counted)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += counted (x, y) ? 1 : 0;

        return count;
    }

    bool isNear (juce::Colour actual, juce::Colour expected)
    {
        constexpr int tolerance = 8;
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
    }

    std::vector<std::type_index> childTypes (const juce::Component& parent)
    {
        std::vector<std::type_index> types;

        for (auto* child : parent.getChildren())
            types.emplace_back (typeid (*child));

        return types;
    }

    int numberOfObjectComponents (const juce::Component& parent)
    {
        int count = 0;

        for (auto* child : parent.getChildren())
            count += dynamic_cast<PluginEditorObject*> (child) != nullptr ? 1 : 0;

        return count;
    }

    // A picture in four colours, each filling a quarter; its sides are not
    // in the editor's proportion.
    const juce::Colour topLeft = juce::Colours::red, topRight = juce::Colours::blue,
                       bottomLeft = juce::Colours::lime, bottomRight = juce::Colours::yellow;

    void writeQuarters (const juce::File& file)
    {
        juce::Image image (juce::Image::RGB, 40, 20, false);
        {
            juce::Graphics g (image);
            g.setColour (topLeft);      g.fillRect (0, 0, 20, 10);
            g.setColour (topRight);     g.fillRect (20, 0, 20, 10);
            g.setColour (bottomLeft);   g.fillRect (0, 10, 20, 10);
            g.setColour (bottomRight);  g.fillRect (20, 10, 20, 10);
        }

        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    std::string imageError (const std::string& name)
    {
        return "background image " + name + " is invalid or doesn't exist.";
    }
}

//==============================================================================
class EditorFrame : public EditorFrameFixture
{
protected:
    pd::Gui guiAt (Listed index)  { return processor->getPatch().getGuis().at (index); }

    // The object components as the editor's children, in the patch's order.
    PluginEditorObject& objectAt (TarvelinEditor& frame, Listed index)
    {
        std::vector<PluginEditorObject*> found;

        for (auto* child : frame.getChildren())
            if (auto* object = dynamic_cast<PluginEditorObject*> (child))
                found.push_back (object);

        return *found.at (index);
    }

    const juce::ScopedJuceInitialiser_GUI runtime;
};

TEST_F (EditorFrame, TheProcessorsEditorIsAFrameThatTakesTheKeyboardAndTheMouse)
{
    start();
    auto& frame = open();

    EXPECT_EQ (processor->getActiveEditor(), &frame);
    EXPECT_TRUE (frame.isOpaque());
    EXPECT_TRUE (frame.getWantsKeyboardFocus());

    bool clicks = false, childClicks = false;
    frame.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_TRUE (childClicks);
    EXPECT_FALSE (frame.isResizable());
}

TEST_F (EditorFrame, InstallsTheLookAndFeelThatStaysAfterIt)
{
    start();
    open();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &TarvLookAndFeel::getInstance());

    close();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &TarvLookAndFeel::getInstance());
}

//==============================================================================
struct FrameCase
{
    const char* name;
    bool configured;
    const char* patch;
    int width;
    int height;
    int objects;
    const char* message;   // none when the patch's interface is shown
    TarvelinModuleKind::Kind module = TarvelinModuleKind::effect;
};

void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.name; }

class EditorFrameOfPatch : public EditorFrame, public testing::WithParamInterface<FrameCase>
{
protected:
    TarvelinEditor& openOnPatch()
    {
        if (GetParam().module != TarvelinModuleKind::effect)
            startInModule (GetParam().module, GetParam().patch);
        else if (GetParam().configured)
            start ("", GetParam().patch);
        else
            startWithoutConfiguration (GetParam().patch);

        return open();
    }
};

TEST_P (EditorFrameOfPatch, TakesItsSizeFromTheGraphOnParentAreaAndAComponentPerObject)
{
    auto& frame = openOnPatch();

    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, GetParam().width, GetParam().height));
    EXPECT_EQ (numberOfObjectComponents (frame), GetParam().objects);
}

TEST_P (EditorFrameOfPatch, ReadsItsMessageInBlackCentredOnWhite)
{
    auto& frame = openOnPatch();
    const auto painted = paintOnly (frame);
    const auto isWhite = [&painted] (int x, int y) { return painted.getPixelAt (x, y) == juce::Colours::white; };

    if (GetParam().message == nullptr)
    {
        EXPECT_EQ (countPixels (painted, isWhite), frame.getWidth() * frame.getHeight());
        return;
    }

    const auto expected = expectedMessage (GetParam().message, frame.getWidth(), frame.getHeight());
    EXPECT_GT (countPixels (painted, [&painted] (int x, int y) { return painted.getPixelAt (x, y) == juce::Colours::black; }), 0);
    EXPECT_EQ (countPixels (painted, [&] (int x, int y) { return painted.getPixelAt (x, y) != expected.getPixelAt (x, y); }), 0);
}

INSTANTIATE_TEST_SUITE_P (Patches, EditorFrameOfPatch, testing::Values (
    FrameCase { "Bounds250x60",              true,  "Bounds250x60.pd",  250, 100, 0, nullptr },
    FrameCase { "Bounds1x1",                 true,  "Bounds1x1.pd",     100, 100, 0, nullptr },
    FrameCase { "Bounds0x0",                 true,  "Bounds0x0.pd",     400, 300, 0, nullptr },
    FrameCase { "Bounds600x450",             true,  "Bounds600x450.pd", 600, 450, 0, nullptr },
    FrameCase { "ObjectsInTheArea",          true,  "Frame.pd",         300, 200, 4, nullptr },
    FrameCase { "WithoutGraphOnParent",      true,  "NoGraph.pd",       400, 300, 1, noInterface },
    FrameCase { "PatchMissing",              true,  "Missing.pd",       400, 300, 0, noInterface },
    FrameCase { "NotConfigured",             false, "Frame.pd",         400, 300, 0, notValid },
    FrameCase { "NotConfiguredWithoutGraph", false, "NoGraph.pd",       400, 300, 0, notValid },
    FrameCase { "ConfiguredForTheOtherModule", true, "Frame.pd",        400, 300, 0, notValid, TarvelinModuleKind::instrument }),
    nameOf<FrameCase>);

//==============================================================================
// Each IEM object's label follows it; a comment has none.
TEST_F (EditorFrame, StacksTheBackgroundTheObjectsInThePatchsOrderAndTheFlower)
{
    writeQuarters (folder.getChildFile ("back.png"));
    start ("image back.png\n");
    auto& frame = open();

    const std::vector<std::type_index> expected { typeid (juce::DrawableImage), typeid (GuiToggle), typeid (GuiLabel),
                                                  typeid (GuiSliderHorizontal), typeid (GuiLabel),
                                                  typeid (GuiVuMeter), typeid (GuiLabel),
                                                  typeid (GuiComment), typeid (TarvelinEditorButton) };
    EXPECT_EQ (childTypes (frame), expected);
    EXPECT_EQ (frame.getChildComponent (8)->getPosition(), juce::Point<int> (3, 3));

    for (const auto index : { toggle, slider, comment })
        EXPECT_EQ (objectAt (frame, index).getBounds(), guiAt (index).getBounds()) << index;

    // The meter's scale lies to the right of the object, inside its component.
    const auto meter = objectAt (frame, vuMeter).getBounds(), object = guiAt (vuMeter).getBounds();
    EXPECT_EQ (meter.withWidth (object.getWidth()), object);
    EXPECT_GT (meter.getWidth(), object.getWidth() + 10);
}

TEST_F (EditorFrame, StretchesTheBackgroundImageOverTheWholeEditor)
{
    writeQuarters (folder.getChildFile ("back.png"));
    start ("image back.png\n");
    auto& frame = open();
    const auto painted = paintEntirely (frame);

    EXPECT_EQ (frame.getChildComponent (0)->getBoundsInParent(), frame.getLocalBounds());
    EXPECT_TRUE (takeErrors().empty());

    // Away from the objects: the meter's scale reaches x = 240.
    struct Sample { int x, y; juce::Colour colour; };
    const Sample samples[] { { 75, 50, topLeft },       { 265, 50, topRight },
                             { 75, 150, bottomLeft },   { 265, 150, bottomRight },
                             { 296, 2, topRight },      { 2, 197, bottomLeft },
                             { 297, 197, bottomRight } };

    for (const auto& sample : samples)
        EXPECT_TRUE (isNear (painted.getPixelAt (sample.x, sample.y), sample.colour))
            << sample.x << ", " << sample.y << ": " << painted.getPixelAt (sample.x, sample.y).toDisplayString (true);
}

TEST_F (EditorFrame, KeepsTheImageOnceReadAfterItsFileIsGone)
{
    const auto file = folder.getChildFile ("back.png");
    writeQuarters (file);
    start ("image back.png\n");
    open();

    ASSERT_TRUE (file.deleteFile());
    auto& frame = open();

    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (frame.getChildComponent (0)), nullptr);
    EXPECT_TRUE (takeErrors().empty());
}

TEST_F (EditorFrame, WithoutAnImageOptionShowsNoBackgroundAndSaysNothing)
{
    start();
    auto& frame = open();

    EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (frame.getChildComponent (0)), nullptr);
    EXPECT_TRUE (takeConsole().empty());
}

//==============================================================================
struct ImageFaultCase
{
    const char* name;
    const char* fileContent;   // no file when null
};

void PrintTo (const ImageFaultCase& c, std::ostream* os) { *os << c.name; }

class EditorFrameImageFault : public EditorFrame, public testing::WithParamInterface<ImageFaultCase> {};

TEST_P (EditorFrameImageFault, IsReportedAtEveryOpeningAndLeavesTheRest)
{
    if (GetParam().fileContent != nullptr)
        writeFile ("back.png", GetParam().fileContent);

    start ("image back.png\n");

    for (int opening = 0; opening < 2; ++opening)
    {
        auto& frame = open();
        EXPECT_EQ (takeErrors(), Lines { imageError ("back.png") }) << opening;
        EXPECT_EQ (numberOfObjectComponents (frame), 4);
        EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (frame.getChildComponent (0)), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (Files, EditorFrameImageFault, testing::Values (
    ImageFaultCase { "Missing",    nullptr },
    ImageFaultCase { "Unreadable", "not a picture" },
    ImageFaultCase { "Empty",      "" }),
    nameOf<ImageFaultCase>);

//==============================================================================
TEST_F (EditorFrame, AVuMeterTakesClicksButSendsNothing)
{
    start();
    auto& frame = open();
    auto& meter = objectAt (frame, vuMeter);
    const auto centre = meter.getBounds().getCentre();
    frame.setVisible (true);   // as the host shows it

    EXPECT_EQ (std::type_index (typeid (meter)), std::type_index (typeid (GuiVuMeter)));
    EXPECT_EQ (frame.getComponentAt (centre), &meter);

    const auto local = meter.getLocalPoint (&frame, centre);
    meter.mouseDown (mouseAt (meter, local));
    meter.mouseUp (mouseAt (meter, local));
    EXPECT_TRUE (takeConsole().empty());
}

// Frame.pd's meter is 15 by 120, with LEDs of 2 pixels every 3 and its scale;
// the object's corner is at (1, 2). 0 dB lights LED 29, as in Pd.
struct VuLevelCase
{
    const char* name;
    float rms;
    int lowestUnlit;   // the first LED from the bottom that shows the background, or 41
};

class EditorFrameVuLevels : public EditorFrame, public testing::WithParamInterface<VuLevelCase> {};

TEST_P (EditorFrameVuLevels, LightTheLedsUpToTheRmsLevel)
{
    start();
    auto& frame = open();
    auto& meter = objectAt (frame, vuMeter);
    guiAt (vuMeter).setValue (GetParam().rms);
    processor->dequeueMessages();
    meter.update();

    const auto image = paintEntirely (meter);
    const auto background = guiAt (vuMeter).getBackgroundColor();
    const auto middle = 1 + 15 / 2;

    for (int led = 1; led <= 40; ++led)
    {
        const auto y = 3 * (41 - led);   // the upper row of Pd's LED line
        const auto pixel = image.getPixelAt (middle, y);
        const auto lit = led < GetParam().lowestUnlit;
        EXPECT_EQ (pixel == pd::Gui::getVuLedColour (led), lit) << "LED " << led << ": " << pixel.toDisplayString (false);
        EXPECT_EQ (pixel == background, ! lit) << "LED " << led;
    }
}

INSTANTIATE_TEST_SUITE_P (Levels, EditorFrameVuLevels, testing::Values (
    VuLevelCase { "Silence",    -100.0f, 1 },
    VuLevelCase { "ZeroDb",     0.0f,    30 },
    VuLevelCase { "Loudest",    12.0f,   41 }),
    nameOf<VuLevelCase>);

TEST_F (EditorFrame, AVuMeterShowsItsScaleBesideIt)
{
    start();
    auto& frame = open();
    auto& meter = objectAt (frame, vuMeter);
    const auto image = paintEntirely (meter);
    const auto objectWidth = guiAt (vuMeter).getBounds().getWidth();

    const auto inked = countPixels (image, [&] (int x, int y)
    {
        return x > objectWidth && image.getPixelAt (x, y).getAlpha() > 0x80 && image.getPixelAt (x, y).getBrightness() < 0.5f;
    });
    EXPECT_GT (inked, 50);
}

//==============================================================================
struct ModifierCase
{
    const char* name;
    const char* configuration;
    Lines printed;
};

void PrintTo (const ModifierCase& c, std::ostream* os) { *os << c.name; }

class EditorFrameModifiers : public EditorFrame, public testing::WithParamInterface<ModifierCase> {};

TEST_P (EditorFrameModifiers, GoToThePatchOnlyWithTheKeyOption)
{
    start (GetParam().configuration);
    auto& frame = open();

    frame.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    frame.modifierKeysChanged (juce::ModifierKeys());
    EXPECT_EQ (takePrinted(), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P (KeyOption, EditorFrameModifiers, testing::Values (
    ModifierCase { "On",  "key 1\n", { "key: 0", "keyname: 1 Shift_L", "keyup: 0", "keyname: 0 Shift_L" } },
    ModifierCase { "Off", "key 0\n", {} },
    ModifierCase { "Unset", "",      {} }),
    nameOf<ModifierCase>);

TEST_F (EditorFrame, WithoutTheKeyOptionLeavesKeysToTheHost)
{
    start();
    auto& frame = open();

    EXPECT_FALSE (frame.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_FALSE (frame.keyStateChanged (true));
    EXPECT_FALSE (frame.keyStateChanged (false));
    EXPECT_TRUE (takeConsole().empty());
}

TEST_F (EditorFrame, AReleaseWithNoKeyDownIsLeftToTheHost)
{
    start ("key 1\n");
    auto& frame = open();

    EXPECT_FALSE (frame.keyStateChanged (true));
    EXPECT_FALSE (frame.keyStateChanged (false));
    EXPECT_TRUE (takeConsole().empty());
}

//==============================================================================
TEST_F (EditorFrame, TicksEvery25Milliseconds)
{
    start();
    auto& frame = open();

    EXPECT_TRUE (frame.isTimerRunning());
    EXPECT_EQ (frame.getTimerInterval(), 25);
}

TEST_F (EditorFrame, EveryTickShowsTheValuesThePatchHolds)
{
    start();
    auto& frame = open();
    guiAt (toggle).setValue (1.0f);
    guiAt (slider).setValue (64.0f);

    EXPECT_EQ (objectAt (frame, toggle).getValueOriginal(), 0.0f);
    frame.timerCallback();
    EXPECT_EQ (objectAt (frame, toggle).getValueOriginal(), 1.0f);
    EXPECT_NEAR (objectAt (frame, slider).getValueOriginal(), 64.0f, 0.01f);
}

TEST_F (EditorFrame, EveryTickServesTheFilePanelsThePatchAskedFor)
{
    start();
    auto& frame = open();
    TarvelinAudioProcessor::PanelRequest request;

    sendFromPatch ("openpanel", {});
    ASSERT_TRUE (processor->dequeuePanelRequest (request));

    sendFromPatch ("openpanel", {});
    sendFromPatch ("savepanel", {});
    frame.timerCallback();
    EXPECT_FALSE (processor->dequeuePanelRequest (request));
}

//==============================================================================
struct ClosedInDialogCase
{
    const char* name;
    bool processorDeletedToo;
};

void PrintTo (const ClosedInDialogCase& c, std::ostream* os) { *os << c.name; }

class EditorFrameClosedInDialog : public EditorFrame, public testing::WithParamInterface<ClosedInDialogCase> {};

// A file dialog runs a modal loop, in which the host may delete the editor
// and then the processor: the tick that showed the dialog must end there.
TEST_P (EditorFrameClosedInDialog, EndsTheTickThatShowedTheDialog)
{
    start();
    int shown = 0;
    auto* frame = new TarvelinEditor (*processor, [this, &shown] (const juce::File&, int)
    {
        // The closure goes with the editor: nothing of it is used after the close.
        auto& fixture = *this;
        auto& count = shown;
        ++count;
        fixture.close();

        if (GetParam().processorDeletedToo)
            fixture.processor.reset();

        return juce::File ("/tmp/chosen");
    });
    editor.reset (frame);
    sendFromPatch ("openpanel", {});
    sendFromPatch ("savepanel", {});

    frame->timerCallback();

    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (shown, 1);

    if (! GetParam().processorDeletedToo)
    {
        TarvelinAudioProcessor::PanelRequest request;
        ASSERT_TRUE (processor->dequeuePanelRequest (request));
        EXPECT_EQ (request.first, "savepanel");
        EXPECT_EQ (takePrinted(), Lines {});
    }
}

INSTANTIATE_TEST_SUITE_P (Hosts, EditorFrameClosedInDialog, testing::Values (
    ClosedInDialogCase { "EditorDeleted",             false },
    ClosedInDialogCase { "EditorAndProcessorDeleted", true }),
    nameOf<ClosedInDialogCase>);

TEST_F (EditorFrame, ClosingSendsNothingToThePatch)
{
    start ("key 1\n");
    open();
    close();

    EXPECT_TRUE (takeConsole().empty());
}

//==============================================================================
TEST_F (EditorFrame, OpensAndClosesManyTimesWhileAudioRuns)
{
    start ("image missing.png\n");
    const AudioRunning audio (*processor);
    float sliderValues = 0.0f;

    for (int opening = 0; opening < 40; ++opening)
    {
        auto& frame = open();

        for (int tick = 0; tick < 3; ++tick)
        {
            frame.timerCallback();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }

        sliderValues += objectAt (frame, slider).getValueOriginal();
        close();
    }

    EXPECT_GT (audio.getNumBlocks(), 0);
    EXPECT_GT (sliderValues, 0.0f);
    EXPECT_EQ (takeErrors(), Lines (40, imageError ("missing.png")));
}
