/*
 * Plays the components that stand for a patch's objects by calling their mouse handlers directly,
 * then compares what the patch prints and holds, and paints the components into images to read
 * single pixels. In the fixture, makeFor() builds a component on an object, setPatchValue()
 * changes the object, update() brings that change to the component, and takePrinted() collects the
 * output. A Listed index chooses the object, its print name and its component class. Tables of
 * cases hold the pointer positions, values and covered pixels, and with them the expected
 * geometry.
 */
#include "EditorEvents.h"
#include "ProcessorFixture.h"

#include "editor/GuiBang.h"
#include "editor/GuiPanel.h"
#include "editor/GuiRadioHorizontal.h"
#include "editor/GuiRadioVertical.h"
#include "editor/GuiSliderHorizontal.h"
#include "editor/GuiSliderVertical.h"
#include "editor/GuiToggle.h"
#include "editor/TarvelinEditorMouseManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <numeric>
#include <ostream>
#include <set>

namespace
{
    using Lines = std::vector<std::string>;
    using Positions = std::vector<int>;
    using Values = std::vector<float>;

    // The GUI objects of iem.pd, in the patch's order.
    enum Listed : size_t { bang, toggle, sliderHorizontal, sliderVertical, radioHorizontal, radioVertical, panel,
                           // The indices serve getGuis() and printNames alike, so an object
                           // inserted in the patch shifts those after it, and the patch, this list
                           // and the names have to change together.
                           logSlider, steadySlider, nonZeroToggle };

    // What each object's outlet prints in the patch.
    const char* const printNames[] = { "bang", "toggle", "hsl", "vsl", "hradio", "vradio", "",
                                       "loghsl", "steadyhsl", "nonzero" };

    // The patch's colours: every object but the canvas has these.
    const juce::Colour background { 0xffffff00 };
    const juce::Colour foreground { 0xff0000ff };
    const juce::Colour panelBackground { 0xff00ff00 };

    std::string printed (Listed object, float value)
    {
        char text[32];
        // %g keeps six significant digits, so values are compared as printed text: linearAt (61)
        // is 127 * 61 / 121 = 64.02479, written as 64.0248.
        std::snprintf (text, sizeof (text), "%g", value);
        return std::string (printNames[object]) + ": " + text;
    }

    // What one edition prints: the "gui" brackets around what the object output.
    Lines edition (const Lines& inside)
    {
        // A toggle sending 5 gives "gui: mouse 1", "toggle: 5", "gui: mouse 0"; with nothing
        // inside, the two brackets remain.
        Lines lines { "gui: mouse 1" };
        lines.insert (lines.end(), inside.begin(), inside.end());
        lines.push_back ("gui: mouse 0");
        return lines;
    }

    Lines edition (Listed object, const Values& sent)
    {
        Lines inside;
        std::transform (sent.begin(), sent.end(), std::back_inserter (inside),
                        [object] (float value) { return printed (object, value); });
        return edition (inside);
    }

    //==============================================================================
    void click (juce::Component& component, juce::Point<int> position)
    {
        // No hit test comes before these calls, so a position may lie outside the component, as
        // the radio's -5 does.
        component.mouseDown (mouseAt (component, position));
        component.mouseUp (mouseAt (component, position));
    }

    juce::Point<int> centreOf (const juce::Component& component)
    {
        return component.getLocalBounds().getCentre();
    }

    // The component's own drawing, without a window.
    juce::Image render (juce::Component& component)
    {
        // Cleared to transparent, so a pixel the component left unpainted cannot pass for one of
        // its opaque colours.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

        {
            // The context is destroyed before the image is handed out, as a renderer may finish
            // its drawing only then.
            juce::Graphics g (image);
            component.paintEntireComponent (g, false);
        }

        return image;
    }

    float distance (juce::Colour a, juce::Colour b)
    {
        // Alpha is left out. Foreground and background differ by 255 in each of the three
        // channels, so they lie 765 apart.
        const auto channel = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((float) x - (float) y); };
        return channel (a.getRed(), b.getRed()) + channel (a.getGreen(), b.getGreen()) + channel (a.getBlue(), b.getBlue());
    }

    // For antialiased shapes: the pixel is mostly foreground.
    bool isMostlyForeground (const juce::Image& image, int x, int y)
    {
        // A pixel equally far from both colours counts as background.
        const auto pixel = image.getPixelAt (x, y);
        return distance (pixel, foreground) < distance (pixel, background);
    }

    // For the slider's line and the radio's mark: the pixels on a line through
    // the component that show exactly the foreground colour.
    Positions foregroundAlong (const juce::Image& image, bool vertically)
    {
        // Filled in ascending order, which the comparisons with the tables rely on.
        Positions found;
        const auto length = vertically ? image.getHeight() : image.getWidth();

        for (int i = 0; i < length; ++i)
        {
            const auto pixel = vertically ? image.getPixelAt (image.getWidth() / 2, i)
                                          : image.getPixelAt (i, image.getHeight() / 2);
            if (pixel == foreground)
                found.push_back (i);
        }

        return found;
    }

    bool isVertical (Listed object)
    {
        return object == sliderVertical || object == radioVertical;
    }

    // The values at a pixel of a 121-pixel track: 0 to 127, or 1 to 1000 on a logarithmic scale.
    float linearAt (double pixel)       { return (float) (127.0 * (pixel / 121.0)); }
    // A third of the track multiplies by ten: 1 at pixel 0, 10 at 40.33, 100 at 80.67 and 1000 at
    // 121.
    float logarithmicAt (double pixel)  { return (float) std::exp (std::log (1000.0) * (pixel / 121.0)); }

    //==============================================================================
    // Counts the component's repaints; it then draws nothing.
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        // Keeps a reference, so the counter has to outlive the component that owns this object.
        explicit RepaintCounter (int& countToUse) noexcept : count (countToUse) {}

        void paint (juce::Graphics&) override {}
        // JUCE calls these two when the component is repainted; returning true lets the repaint go
        // on to the parent.
        bool invalidateAll() override                          { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
        void releaseResources() override {}

    private:
        int& count;
    };

    // Opens the state of a component to the tests.
    template <typename Base>
    class Probe : public Base
    {
    public:
        using Base::Base;

        // Base is a template parameter, so the inherited member is found only through this->.
        bool isEdited() const noexcept  { return this->edited; }
    };
}

//==============================================================================
// The components on the objects of iem.pd, whose outlets and [r gui] print
// what they get. Values sent are delivered at once, as no block runs.
class IemComponent : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("", "../editor/iem.pd");
        // The manager is built on the loaded processor; the console is taken last, so that a test
        // starts without what loading printed.
        mouseManager = std::make_unique<TarvelinEditorMouseManager> (*processor);
        takeConsole();
    }

    void TearDown() override
    {
        // The reverse of the building order: components refer to the manager, and the manager to
        // the processor.
        components.clear();
        mouseManager.reset();
        ProcessorFixture::TearDown();
    }

    pd::Gui guiAt (Listed index)
    {
        // Asks the patch afresh on each call; at() throws if the patch lists too few objects.
        return processor->getPatch().getGuis().at (index);
    }

    template <typename ComponentType>
    ComponentType& make (Listed index)
    {
        // The vector holds pointers, so the returned reference stays valid while more components
        // are added, until components.clear().
        components.push_back (std::make_unique<ComponentType> (*mouseManager, guiAt (index)));
        return static_cast<ComponentType&> (*components.back());
    }

    PluginEditorObject& makeFor (Listed index)
    {
        // There is no default, so a compiler can warn about an enumerator without a case. The
        // panel leaves by break to the return below, which gives the function a value on each
        // path.
        switch (index)
        {
            case bang:              return make<GuiBang> (index);
            case toggle:
            case nonZeroToggle:     return make<GuiToggle> (index);
            case sliderHorizontal:
            case logSlider:
            case steadySlider:      return make<GuiSliderHorizontal> (index);
            case sliderVertical:    return make<GuiSliderVertical> (index);
            case radioHorizontal:   return make<GuiRadioHorizontal> (index);
            case radioVertical:     return make<GuiRadioVertical> (index);
            case panel:             break;
        }

        return make<GuiPanel> (panel);
    }

    float patchValue (Listed index)  { return guiAt (index).getValue(); }

    // From now on the component's repaints are counted in repaints.
    void countRepaints (juce::Component& component)
    {
        // JUCE drops the repaints of a hidden component, so without this the count would stay at
        // 0.
        component.setVisible (true);
        component.setCachedComponentImage (new RepaintCounter (repaints));   // the component owns it
        repaints = 0;   // installing it repaints
    }

    // As if the patch had set it; what the object printed is taken.
    void setPatchValue (Listed index, float value)
    {
        // Changes the object and not the component, which goes on showing its old state until
        // update().
        guiAt (index).setValue (value);
        takeConsole();
    }

    // At the rate the patch was opened at, so that it is not opened again under the components.
    void runFor (double seconds)
    {
        processor->prepareToPlay (44100.0, 64);
        // processBlock() takes the inputs and returns the outputs in one buffer, so it needs the
        // larger of the two counts.
        const auto channels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 64);
        juce::MidiBuffer midi;

        // Counts whole blocks: 0.2 seconds are 0.2 * 44100 / 64 = 137.8, cut to 137 blocks or
        // about 0.199 seconds.
        for (int block = 0; block < (int) (seconds * 44100.0 / 64.0); ++block)
        {
            // Without this, the output of one block would be the input of the next.
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        takeConsole();
    }

    // Declared before the manager and the components and so destroyed after them: JUCE has to be
    // running as long as they exist.
    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<TarvelinEditorMouseManager> mouseManager;
    int repaints = 0;
    std::vector<std::unique_ptr<PluginEditorObject>> components;
};

//==============================================================================
TEST_F (IemComponent, EveryComponentButThePanelHasABlackBorder)
{
    for (const auto object : { bang, toggle, sliderHorizontal, sliderVertical, radioHorizontal, radioVertical, panel })
    {
        auto& component = makeFor (object);
        const auto image = render (component);
        const auto right = image.getWidth() - 1, bottom = image.getHeight() - 1;
        // The panel has no frame, so its own colour reaches into the corners.
        const auto expected = object == panel ? panelBackground : juce::Colours::black;

        const juce::Point<int> corners[] { { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } };

        for (const auto corner : corners)
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y), expected) << printNames[object] << " at " << corner.toString();
    }
}

TEST_F (IemComponent, NoComponentSendsAnythingUntilItIsPlayed)
{
    for (const auto object : { bang, toggle, sliderHorizontal, sliderVertical, radioHorizontal, radioVertical, panel })
        makeFor (object).update();

    // The destructors are part of the trial: they must not make the patch print either.
    components.clear();

    EXPECT_TRUE (takePrinted().empty());
}

class Presses : public IemComponent, public testing::WithParamInterface<Listed> {};

TEST_P (Presses, RepaintOnce)
{
    auto& component = makeFor (GetParam());
    countRepaints (component);

    component.mouseDown (mouseAt (component, centreOf (component)));

    EXPECT_EQ (repaints, 1);
}

// The print names become test names, which googletest wants non-empty; the panel's empty one would
// not do.
INSTANTIATE_TEST_SUITE_P (Objects, Presses, testing::Values (
    bang, toggle, sliderHorizontal, sliderVertical, radioHorizontal, radioVertical),
    [] (const testing::TestParamInfo<Listed>& object) { return std::string (printNames[object.param]); });

//==============================================================================
TEST_F (IemComponent, AClickBangsTheObjectInsideOneEdition)
{
    auto& component = make<GuiBang> (bang);

    // The press alone yields the whole edition, closing bracket included, so the release has
    // nothing to add.
    component.mouseDown (mouseAt (component, centreOf (component)));
    EXPECT_EQ (takePrinted(), edition ({ "bang: bang" }));
    EXPECT_EQ (patchValue (bang), 1.0f);

    component.mouseUp (mouseAt (component, centreOf (component)));
    EXPECT_TRUE (takePrinted().empty());
}

TEST_F (IemComponent, TheBangsDiscFollowsTheObjectsFlash)
{
    auto& component = make<GuiBang> (bang);
    const auto centre = centreOf (component);
    const auto showsDisc = [&] { return render (component).getPixelAt (centre.x, centre.y) == foreground; };

    EXPECT_FALSE (showsDisc());

    click (component, centre);
    EXPECT_TRUE (showsDisc());

    // No block has run since the click, so no time has passed in the patch and the flash is still
    // on. The blocks of runFor() then let it end.
    component.update();
    EXPECT_TRUE (showsDisc());

    runFor (0.2);
    component.update();
    EXPECT_FALSE (showsDisc());
}

TEST_F (IemComponent, TheBangsDiscVanishesUntilTheObjectHasTheClick)
{
    auto& component = make<GuiBang> (bang);
    const auto centre = centreOf (component);
    const auto showsDisc = [&] { return render (component).getPixelAt (centre.x, centre.y) == foreground; };

    // While the host processes, the click waits for the next block (at the
    // patch's own rate, so that it is not opened again under the component).
    processor->prepareToPlay (44100, 64);
    click (component, centre);
    EXPECT_TRUE (showsDisc());

    // The click put the disc up at once, but update() goes by the patch, where the click is still
    // waiting. The disc returns when processBlock() has delivered it.
    component.update();
    EXPECT_FALSE (showsDisc());

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    component.update();
    EXPECT_TRUE (showsDisc());
}

TEST_F (IemComponent, ABangRepaintsOnReleaseOnlyWhileItsDiscShows)
{
    auto& component = make<GuiBang> (bang);
    countRepaints (component);

    // A release without a press finds no disc to take away. The full click below counts two, one
    // for the press and one for the release.
    component.mouseUp (mouseAt (component, centreOf (component)));
    EXPECT_EQ (repaints, 0);

    click (component, centreOf (component));
    EXPECT_EQ (repaints, 2);
}

TEST_F (IemComponent, TheBangsDiscHasABlackOutline)
{
    auto& component = make<GuiBang> (bang);
    const auto image = render (component);
    const auto middle = image.getWidth() / 2;

    // The circle touches the middle of each side one pixel in.
    EXPECT_LT (image.getPixelAt (middle, 1).getBrightness(), 0.75f);
    // A limit of 0.75 instead of plain black, as the circle's edge is antialiased; the
    // background's brightness is 1.
    EXPECT_LT (image.getPixelAt (1, middle).getBrightness(), 0.75f);
    EXPECT_EQ (image.getPixelAt (middle, middle), background);
}

//==============================================================================
struct ToggleCase
{
    float held;
    bool crossed;
    // Zero for a toggle that is on, whatever value it held, and 1 for one that is off.
    float sent;
};

std::ostream& operator<< (std::ostream& stream, const ToggleCase& c)
{
    return stream << "holding " << c.held;
}

class Toggle : public IemComponent, public testing::WithParamInterface<ToggleCase>
{
protected:
    // Points halfway along each arm of the cross.
    static bool showsCross (const juce::Image& image)
    {
        // The two mirror each other: in an image 16 pixels wide they are 4 and 11, so (4, 4) and
        // (11, 11) lie on one arm, (11, 4) and (4, 11) on the other.
        const auto low = image.getWidth() / 4, high = image.getWidth() - 1 - low;
        return isMostlyForeground (image, low, low) && isMostlyForeground (image, high, high)
            && isMostlyForeground (image, high, low) && isMostlyForeground (image, low, high);
    }

    // Within the frame, but for the inlet and outlet on its left corners.
    static bool showsNothing (const juce::Image& image)
    {
        const auto isIolet = [&image] (int x, int y) { return x < 8 && (y < 3 || y >= image.getHeight() - 3); };

        // Starts one pixel in and ends one short, so that the black border is not taken for
        // content.
        for (int y = 1; y < image.getHeight() - 1; ++y)
            for (int x = 1; x < image.getWidth() - 1; ++x)
                if (! isIolet (x, y) && image.getPixelAt (x, y) != background)
                    return false;

        return true;
    }
};

TEST_P (Toggle, ShowsTheCrossWhileOnAndAClickSendsTheComplement)
{
    const auto& c = GetParam();
    auto& component = make<GuiToggle> (toggle);
    setPatchValue (toggle, c.held);

    component.update();
    const auto image = render (component);
    EXPECT_EQ (showsCross (image), c.crossed);
    EXPECT_EQ (showsNothing (image), ! c.crossed);
    // In the middle near the top the arms are far apart, so this pixel is background with or
    // without a cross.
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 3), background);

    click (component, centreOf (component));
    EXPECT_EQ (takePrinted(), edition (toggle, { c.sent }));
    EXPECT_EQ (patchValue (toggle), c.sent);
}

// As in Pure Data, any value but zero is on.
INSTANTIATE_TEST_SUITE_P (Values, Toggle, testing::Values (
    ToggleCase { 0.0f, false, 1.0f },
    ToggleCase { 1.0f, true, 0.0f },
    ToggleCase { 5.0f, true, 0.0f },
    ToggleCase { -1.0f, true, 0.0f },
    ToggleCase { -1000.0f, true, 0.0f },
    ToggleCase { 0.25f, true, 0.0f },
    ToggleCase { 1.0e-8f, true, 0.0f }));

TEST_F (IemComponent, AToggleFlipsWhatThePatchHoldsNotWhatItLastShowed)
{
    auto& component = make<GuiToggle> (toggle);
    // No update() follows, so the component has not yet seen the 1; had it gone by its own state,
    // the click would send 1 instead of 0.
    setPatchValue (toggle, 1.0f);

    click (component, centreOf (component));

    EXPECT_EQ (takePrinted(), edition (toggle, { 0.0f }));
}

// Its nonzero value is the patch's, also when the patch changes it.
TEST_F (IemComponent, AToggleSendsItsNonZeroValue)
{
    auto& component = make<GuiToggle> (nonZeroToggle);

    // Two clicks from off give two complete editions, the first with 5 and the second with 0.
    click (component, centreOf (component));
    click (component, centreOf (component));
    auto expected = edition (nonZeroToggle, { 5.0f });
    const auto off = edition (nonZeroToggle, { 0.0f });
    expected.insert (expected.end(), off.begin(), off.end());
    EXPECT_EQ (takePrinted(), expected);

    // The toggle is off at this point, so the next click turns it on, and it has to send the new 7
    // and not the 5 from before.
    processor->sendMessage ("nonzero-in", "nonzero", { pd::Atom (7.0f) });
    click (component, centreOf (component));
    EXPECT_EQ (takePrinted(), edition (nonZeroToggle, { 7.0f }));
    EXPECT_EQ (patchValue (nonZeroToggle), 7.0f);
}

//==============================================================================
// Pointer positions along the track: x for the horizontal slider, y for the
// vertical one. The first is the press, the others drags, then the release.
struct SliderDrag
{
    Listed object;
    // Must not be empty, as the test reads front() and back().
    Positions positions;
    // One value for each position, as the release sends nothing.
    Values sent;
};

std::ostream& operator<< (std::ostream& stream, const SliderDrag& c)
{
    stream << printNames[c.object] << " through";

    for (const auto position : c.positions)
        stream << " " << position;

    return stream;
}

class Slider : public IemComponent
{
protected:
    // Both sliders are 128 pixels long and 16 across.
    PluginEditorObject& makeSlider (Listed object)
    {
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, and this function has
        // to return a reference.
        auto& component = makeFor (object);
        EXPECT_EQ (isVertical (object) ? component.getHeight() : component.getWidth(), 128);
        EXPECT_EQ (isVertical (object) ? component.getWidth() : component.getHeight(), 16);
        return component;
    }

    static juce::MouseEvent mouseAlong (Listed object, juce::Component& component, int position)
    {
        const auto across = 8;
        return mouseAt (component, isVertical (object) ? juce::Point<int> { across, position }
                                                       : juce::Point<int> { position, across });
    }
};

class SliderDrags : public Slider, public testing::WithParamInterface<SliderDrag> {};

TEST_P (SliderDrags, SendOneValuePerEventInsideOneEdition)
{
    const auto& c = GetParam();
    auto& component = makeSlider (c.object);

    component.mouseDown (mouseAlong (c.object, component, c.positions.front()));

    // A drag moves the value on from where it was held at the track's end. After a press at 64,
    // pixel 61, the drag to 200 stops at pixel 121; going back to 150 takes 50 off that, which
    // gives pixel 71 and not the end of the track, although 150 still lies beyond it.
    for (auto position = std::next (c.positions.begin()); position != c.positions.end(); ++position)
        component.mouseDrag (mouseAlong (c.object, component, *position));

    component.mouseUp (mouseAlong (c.object, component, c.positions.back()));

    EXPECT_EQ (takePrinted(), edition (c.object, c.sent));
    // Compared as a float, which is finer than the printed six digits.
    EXPECT_FLOAT_EQ (patchValue (c.object), c.sent.back());
}

// The track is 121 pixels long, from x = 3 (y = 124 upwards); without shift
// a value lies on a whole pixel of it, as in Pure Data.
INSTANTIATE_TEST_SUITE_P (Positions, SliderDrags, testing::Values (
    SliderDrag { sliderHorizontal, { 2 }, { 0.0f } },
    SliderDrag { sliderHorizontal, { 126 }, { 127.0f } },
    SliderDrag { sliderHorizontal, { 64 }, { linearAt (61) } },
    SliderDrag { sliderHorizontal, { 33, 95 }, { linearAt (30), linearAt (92) } },
    SliderDrag { sliderHorizontal, { 64, 200, -50 }, { linearAt (61), 127.0f, 0.0f } },
    SliderDrag { sliderHorizontal, { 64, 200, 150 }, { linearAt (61), 127.0f, linearAt (71) } },
    SliderDrag { sliderVertical, { 0 }, { 127.0f } },
    SliderDrag { sliderVertical, { 127 }, { 0.0f } },
    SliderDrag { sliderVertical, { 64 }, { linearAt (60) } },
    SliderDrag { sliderVertical, { 33, 300, -9 }, { linearAt (91), 0.0f, 127.0f } },
    SliderDrag { logSlider, { 3 }, { 1.0f } },
    SliderDrag { logSlider, { 125 }, { 1000.0f } },
    SliderDrag { logSlider, { 64, 84 }, { logarithmicAt (61), logarithmicAt (81) } },
    SliderDrag { steadySlider, { 10, 20 }, { 0.0f, linearAt (10) } },
    SliderDrag { steadySlider, { 100, 90 }, { 0.0f, 0.0f } }));

// The pixels across the track that the line covers wholly.
struct SliderLine
{
    Listed object;
    float value;
    // Empty where the value lies outside the object's range and no line shows.
    Positions covered;
};

std::ostream& operator<< (std::ostream& stream, const SliderLine& c)
{
    return stream << printNames[c.object] << " at " << c.value;
}

class SliderLines : public Slider, public testing::WithParamInterface<SliderLine> {};

TEST_P (SliderLines, LieAtTheValuesPlaceOnTheTrack)
{
    const auto& c = GetParam();
    auto& component = makeSlider (c.object);
    setPatchValue (c.object, c.value);

    component.update();

    // 63.5 lies at 121 / 2 = 60.5, drawn at pixel 61: x = 64, so the line covers 63 to 66. On the
    // vertical track that is y = 124 - 61 = 63, covering 62 to 65. On the logarithmic one, 10 lies
    // at 40.33, drawn at 40 and covering 42 to 45.
    EXPECT_EQ (foregroundAlong (render (component), isVertical (c.object)), c.covered);
}

// Pure Data's knob, as its GUI draws it: four pixels wide, from the one
// before the value's whole pixel (at x = 3 + pixel, y = 124 - pixel) to the
// two after it.
INSTANTIATE_TEST_SUITE_P (Values, SliderLines, testing::Values (
    SliderLine { sliderHorizontal, 0.0f, { 2, 3, 4, 5 } },
    SliderLine { sliderHorizontal, 63.5f, { 63, 64, 65, 66 } },
    SliderLine { sliderHorizontal, 127.0f, { 123, 124, 125, 126 } },
    SliderLine { sliderHorizontal, 254.0f, {} },
    SliderLine { sliderHorizontal, -127.0f, {} },
    SliderLine { sliderVertical, 127.0f, { 2, 3, 4, 5 } },
    SliderLine { sliderVertical, 63.5f, { 62, 63, 64, 65 } },
    SliderLine { sliderVertical, 0.0f, { 123, 124, 125, 126 } },
    SliderLine { sliderVertical, 254.0f, {} },
    SliderLine { logSlider, 1.0f, { 2, 3, 4, 5 } },
    SliderLine { logSlider, 10.0f, { 42, 43, 44, 45 } },
    SliderLine { logSlider, 100.0f, { 83, 84, 85, 86 } },
    SliderLine { logSlider, 1000.0f, { 123, 124, 125, 126 } }));

// Steady on click, the press sends the value at the knob; with shift held at
// the press, a pixel of the pointer is a hundredth of one of the track.
TEST_F (Slider, SteadyOnClickStartsAtTheKnobAndShiftDragsFinely)
{
    auto& component = makeSlider (steadySlider);
    setPatchValue (steadySlider, 63.5f);
    // The left button has to be among the modifiers too, as it is down during a real drag.
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    // 63.5 lies at pixel 60.5. With shift the press sends it unchanged, and ten pixels of the
    // pointer add 0.1, giving 60.6.
    component.mouseDown (mouseAt (component, { 10, 8 }, shift));
    component.mouseDrag (mouseAt (component, { 20, 8 }, shift));
    component.mouseUp (mouseAt (component, { 20, 8 }, shift));
    EXPECT_EQ (takePrinted(), edition (steadySlider, { 63.5f, linearAt (60.6) }));

    setPatchValue (steadySlider, 63.5f);
    // Without shift the same start is cut to the whole pixel 60, so the press already sends a
    // little less than the patch held, and ten pixels lead to 70.
    component.mouseDown (mouseAlong (steadySlider, component, 10));
    component.mouseDrag (mouseAlong (steadySlider, component, 20));
    component.mouseUp (mouseAlong (steadySlider, component, 20));
    EXPECT_EQ (takePrinted(), edition (steadySlider, { linearAt (60), linearAt (70) }));
}

TEST_F (Slider, RepaintsOnThePressAndEveryDrag)
{
    auto& component = makeSlider (sliderVertical);
    countRepaints (component);

    component.mouseDown (mouseAlong (sliderVertical, component, 10));
    component.mouseDrag (mouseAlong (sliderVertical, component, 20));
    component.mouseDrag (mouseAlong (sliderVertical, component, 30));
    component.mouseUp (mouseAlong (sliderVertical, component, 30));

    // One for the press and one for each of the two drags; the release adds none.
    EXPECT_EQ (repaints, 3);
}

TEST_F (Slider, TheDragIsNotOverwrittenByThePatchUntilTheRelease)
{
    auto& component = makeSlider (sliderHorizontal);
    component.mouseDown (mouseAlong (sliderHorizontal, component, 64));
    // Changes the object in the middle of a drag. The first update() has to leave the line at
    // pixel 61, where the press put it; after the release the next one takes over the 0.
    setPatchValue (sliderHorizontal, 0.0f);

    component.update();
    EXPECT_EQ (foregroundAlong (render (component), false), (Positions { 63, 64, 65, 66 }));

    component.mouseUp (mouseAlong (sliderHorizontal, component, 64));
    component.update();
    EXPECT_EQ (foregroundAlong (render (component), false), (Positions { 2, 3, 4, 5 }));
}

//==============================================================================
// A pointer position along the buttons: x for the horizontal radio of 8
// buttons, 121 pixels wide; y for the vertical one of 4, 61 pixels high.
struct RadioClick
{
    Listed object;
    // May lie beyond the ends, where the nearest button is expected: -5 gives 0, and 121 gives 7.
    int position;
    float sent;
};

std::ostream& operator<< (std::ostream& stream, const RadioClick& c)
{
    return stream << printNames[c.object] << " at " << c.position;
}

class Radio : public IemComponent
{
protected:
    static juce::Point<int> along (Listed object, int position)
    {
        return isVertical (object) ? juce::Point<int> { 8, position } : juce::Point<int> { position, 8 };
    }

    // The buttons in which the mark shows on the line through their middle.
    static std::set<int> markedButtons (const juce::Image& image, Listed object, int buttons)
    {
        const auto length = (float) (isVertical (object) ? image.getHeight() : image.getWidth());
        std::set<int> marked;

        // The share of the length gives the button: pixels 33 to 42 of 121 come to 2.18 to 2.78 of
        // 8 buttons, so the set holds just 2.
        for (const auto position : foregroundAlong (image, isVertical (object)))
            marked.insert ((int) ((float) position * (float) buttons / length));

        return marked;
    }

    static int buttonsOf (Listed object)  { return isVertical (object) ? 4 : 8; }
};

class RadioClicks : public Radio, public testing::WithParamInterface<RadioClick> {};

TEST_P (RadioClicks, SendTheButtonUnderThePointer)
{
    const auto& c = GetParam();
    auto& component = makeFor (c.object);

    click (component, along (c.object, c.position));

    EXPECT_EQ (takePrinted(), edition (c.object, { c.sent }));
    EXPECT_EQ (patchValue (c.object), c.sent);
}

// The expected buttons agree with the pointer's share of the whole length, cut to a whole number:
// 44 * 8 / 121 = 2.91 gives 2, and 30 * 4 / 61 = 1.97 gives 1, although two buttons of 15 pixels
// end at 30.
INSTANTIATE_TEST_SUITE_P (Positions, RadioClicks, testing::Values (
    RadioClick { radioHorizontal, 44, 2.0f },
    RadioClick { radioHorizontal, 0, 0.0f },
    RadioClick { radioHorizontal, 120, 7.0f },
    RadioClick { radioHorizontal, 121, 7.0f },
    RadioClick { radioHorizontal, -5, 0.0f },
    RadioClick { radioVertical, 0, 0.0f },
    RadioClick { radioVertical, 30, 1.0f },
    RadioClick { radioVertical, 60, 3.0f },
    RadioClick { radioVertical, 100, 3.0f }));

// The pixels along the middle of the buttons that the mark covers wholly.
struct RadioMark
{
    Listed object;
    float held;
    // Both inclusive. Button 2 starts at 2 * 15 = 30, so its mark runs from 33 to 42.
    int first, last;
};

std::ostream& operator<< (std::ostream& stream, const RadioMark& c)
{
    return stream << printNames[c.object] << " holding " << c.held;
}

class RadioMarks : public Radio, public testing::WithParamInterface<RadioMark> {};

TEST_P (RadioMarks, ShowTheSelectedButton)
{
    const auto& c = GetParam();
    auto& component = makeFor (c.object);
    setPatchValue (c.object, c.held);

    component.update();
    const auto image = render (component);

    // Round brackets set the number of elements, ten for 33 to 42; braces would make a vector
    // holding that one number.
    Positions covered (size_t (c.last - c.first + 1));
    std::iota (covered.begin(), covered.end(), c.first);
    EXPECT_EQ (foregroundAlong (image, isVertical (c.object)), covered);
    EXPECT_EQ (markedButtons (image, c.object, buttonsOf (c.object)), std::set<int> { (int) c.held });
}

// Buttons of 15 pixels, as in Pd (the component has a pixel more, for the
// frame); the mark is a quarter of the button in, in whole pixels: 3, and
// 10 pixels wide, as Pd fills it.
INSTANTIATE_TEST_SUITE_P (Values, RadioMarks, testing::Values (
    RadioMark { radioHorizontal, 0.0f, 3, 12 },
    RadioMark { radioHorizontal, 2.0f, 33, 42 },
    RadioMark { radioHorizontal, 7.0f, 108, 117 },
    RadioMark { radioVertical, 0.0f, 3, 12 },
    RadioMark { radioVertical, 3.0f, 48, 57 }));

class RadioSeparators : public Radio, public testing::WithParamInterface<Listed> {};

// Seen one pixel inside the edge, where the mark never reaches.
TEST_P (RadioSeparators, LieBetweenTheButtons)
{
    const auto object = GetParam();
    const auto image = render (makeFor (object));
    const auto buttons = buttonsOf (object);
    const auto length = (float) (isVertical (object) ? image.getHeight() : image.getWidth());
    const auto pixelAt = [&] (int position) { return isVertical (object) ? image.getPixelAt (1, position)
                                                                          : image.getPixelAt (position, 1); };
    const auto darkness = [&] (int position) { return 1.0f - pixelAt (position).getBrightness(); };

    for (int i = 1; i < buttons; ++i)
    {
        // The first edge is at 121 / 8 = 15.125, cut to 15. The line may be drawn on the pixel
        // before it, so the darker of 14 and 15 counts.
        const auto separator = (int) ((float) i * length / (float) buttons);
        EXPECT_GE (std::max (darkness (separator - 1), darkness (separator)), 0.5f) << "before button " << i;

        // Halfway through the button before the separator: for the first, 0.5 * 121 / 8 = 7.56, so
        // pixel 7.
        const auto middle = (int) (((float) i - 0.5f) * length / (float) buttons);
        EXPECT_EQ (pixelAt (middle), background) << "inside button " << i - 1;
    }
}

INSTANTIATE_TEST_SUITE_P (Orientations, RadioSeparators, testing::Values (radioHorizontal, radioVertical));

TEST_F (Radio, AValueOutOfRangeIsMarkedOutsideButAClickStaysInside)
{
    auto& component = make<GuiRadioVertical> (radioVertical);

    // The patch adds buttons after the component has read the range.
    processor->enqueueMessages ("vradio-in", "number", { pd::Atom (8.0f) });
    // Sent after the new number, so that 6 lies within the object's range when it arrives.
    processor->enqueueMessages ("vradio-in", "float", { pd::Atom (6.0f) });
    takeConsole();
    component.update();

    // The mark of button 6 would begin at 6 * 15 + 3 = 93, beyond the 61 pixels of the component.
    EXPECT_TRUE (markedButtons (render (component), radioVertical, 4).empty());

    // The component still divides its height by the four buttons it read when it was made, so 60
    // gives 3, whatever the patch's new number is.
    click (component, along (radioVertical, 60));
    EXPECT_EQ (takePrinted(), edition (radioVertical, { 3.0f }));
}

//==============================================================================
TEST_F (IemComponent, APanelFillsItsVisibleAreaAndIsNeverRefreshed)
{
    // Probe gives access to the flag, which is set from construction on and has to be set still
    // after update().
    auto& component = make<Probe<GuiPanel>> (panel);
    EXPECT_EQ (component.getBounds().getWidth(), 31);
    EXPECT_EQ (component.getBounds().getHeight(), 31);
    EXPECT_TRUE (component.isEdited());

    component.update();
    const auto image = render (component);

    // ASSERT stops at the first wrong pixel; EXPECT could report up to 31 * 31 = 961 of them.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), panelBackground) << x << ", " << y;

    EXPECT_TRUE (component.isEdited());
    EXPECT_TRUE (takePrinted().empty());
}

// The toggle comes before the canvas in the patch, as the editor stacks them.
TEST_F (IemComponent, APanelCoversWhatComesBeforeItAndLetsItsClicksThrough)
{
    // A plain parent: JUCE detaches children from a deleted parent without deleting them, so the
    // two components remain the fixture's when this one goes at the end of the test.
    juce::Component editor;
    editor.setBounds (0, 0, 300, 200);
    editor.setVisible (true);
    auto& covered = make<GuiToggle> (toggle);
    auto& canvas = make<GuiPanel> (panel);
    // Children added later lie on top, so this order puts the panel over the toggle.
    editor.addAndMakeVisible (covered);
    editor.addAndMakeVisible (canvas);
    // Without this the pixel and the hit test below would say nothing about a covered toggle.
    ASSERT_TRUE (canvas.getBounds().contains (covered.getBounds()));

    const auto image = render (editor);
    const auto centre = covered.getBounds().getCentre();
    EXPECT_EQ (image.getPixelAt (centre.x, centre.y), panelBackground);
    // The hit test passes through the panel, although its colour is what shows at this point.
    EXPECT_EQ (editor.getComponentAt (centre), &covered);
}
