/*
 * Checks the look and feel's colours, fonts and painting, and the pictures embedded in BinaryData,
 * mostly through tables of cases that drive parameterised tests. A row carries its input and the
 * expected result, so covering another value usually means adding a row. The painting tests draw
 * into an in-memory image and then judge its pixels, either as mixes of a background and an ink
 * colour or by the extent of dark columns. The picture tests decode the embedded PNGs and classify
 * pixels by ink, first over the whole image and then at chosen points.
 */
#include "editor/AboutTarvelin.h"
#include "LookAndFeelFixture.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

namespace
{
    //==============================================================================
    struct ColourCase
    {
        const char* name;
        int colourId;
        // Laid out as 0xAARRGGBB, so 0x7f000000 is black at 127/255, about half opacity.
        uint32_t argb;
    };

    // GoogleTest finds this overload through the argument's namespace and prints the case's name
    // in failure messages instead of its raw bytes.
    void PrintTo (const ColourCase& c, std::ostream* os) { *os << c.name; }

    const ColourCase colourCases[]
    {
        { "MenuBackgroundIsBlack",               juce::PopupMenu::backgroundColourId,             0xff000000 },
        { "MenuHighlightIsGrey",                 juce::PopupMenu::highlightedBackgroundColourId,  0xff808080 },
        { "MenuTextIsGrey",                      juce::PopupMenu::textColourId,                   0xff808080 },
        { "MenuHighlightedTextIsBlack",          juce::PopupMenu::highlightedTextColourId,        0xff000000 },
        { "TextEditorBackgroundIsLightGrey",     juce::TextEditor::backgroundColourId,            0xffd3d3d3 },
        { "TextEditorOutlineIsTransparent",      juce::TextEditor::outlineColourId,               0x00000000 },
        { "TextEditorShadowIsTransparent",       juce::TextEditor::shadowColourId,                0x00000000 },
        { "TextEditorTextIsHalfBlack",           juce::TextEditor::textColourId,                  0x7f000000 },
        { "TextEditorHighlightIsHalfBlack",      juce::TextEditor::highlightColourId,             0x7f000000 },
        { "TextEditorHighlightedTextIsBlack",    juce::TextEditor::highlightedTextColourId,       0xff000000 },
        { "ScrollBarThumbIsHalfBlack",           juce::ScrollBar::thumbColourId,                  0x7f000000 },
        { "ScrollBarTrackIsTransparent",         juce::ScrollBar::trackColourId,                  0x00000000 },
        { "ScrollBarBackgroundIsLightGrey",      juce::ScrollBar::backgroundColourId,             0xffd3d3d3 },
        { "LabelTextIsBlack",                    juce::Label::textColourId,                       0xff000000 },
        { "LabelBackgroundIsTransparent",        juce::Label::backgroundColourId,                 0x00000000 },
        { "LabelOutlineIsTransparent",           juce::Label::outlineColourId,                    0x00000000 },
        { "LabelEditedTextIsBlack",              juce::Label::textWhenEditingColourId,            0xff000000 },
        { "LabelEditedBackgroundIsTransparent",  juce::Label::backgroundWhenEditingColourId,      0x00000000 },
        { "LabelEditedOutlineIsTransparent",     juce::Label::outlineWhenEditingColourId,         0x00000000 },
        { "CaretIsBlack",                        juce::CaretComponent::caretColourId,             0xff000000 }
    };

    // None of these ids may also appear in colourCases: there a colour is pinned to a literal,
    // here it has to equal the stock JUCE value.
    const int inheritedColourIds[] { juce::ListBox::backgroundColourId, juce::TextButton::buttonColourId,
                                     juce::TabbedButtonBar::tabOutlineColourId, juce::ResizableWindow::backgroundColourId,
                                     juce::PopupMenu::headerTextColourId };

    // LookAndFeelTest supplies the lookAndFeel member and WithParamInterface adds GetParam(), so
    // the table-driven tests share a fixture with the plain TEST_F ones.
    class LookAndFeelColour : public LookAndFeelTest, public testing::WithParamInterface<ColourCase> {};

    //==============================================================================
    struct FontCase
    {
        const char* name;
        // Takes the look and feel under test as an argument because the table is built before any
        // fixture exists; the test passes in its own instance.
        std::function<juce::Font (TarvLookAndFeel&)> get;
        float height;
    };

    void PrintTo (const FontCase& c, std::ostream* os) { *os << c.name; }

    // Asks for a tab's font without painting; the height passed in is the one the returned font is
    // expected to have.
    juce::Font tabButtonFont (TarvLookAndFeel& lookAndFeel, float height)
    {
        // The button keeps a reference to its bar, so the bar is declared first and destroyed
        // last.
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
        juce::TabBarButton button ("Console", bar);
        return lookAndFeel.getTabButtonFont (button, height);
    }

    // The two tab heights, one of them fractional, tell a font that follows the given height from
    // one that is fixed or rounded to whole pixels.
    const FontCase fontCases[]
    {
        { "TheDefaultFontIsTwelveHigh", [] (auto&)  { return getMonospacedFont(); },        12.0f },
        { "TheMenuFontIsThirteenHigh",  [] (auto& l) { return l.getPopupMenuFont(); },      13.0f },
        { "TheTabFontHasTheBarsHeight", [] (auto& l) { return tabButtonFont (l, 24.0f); },  24.0f },
        { "TheTabFontTakesAnyHeight",   [] (auto& l) { return tabButtonFont (l, 17.5f); },  17.5f }
    };

    class LookAndFeelFont : public LookAndFeelTest, public testing::WithParamInterface<FontCase> {};

    // DejaVu Sans Mono's design units: every advance is 1233, ascender 1901,
    // descender -483; JUCE's font height is ascender minus descender.
    constexpr float designHeight = 1901.0f + 483.0f;
    // Width of one character as a share of the font height: 1233 / 2384 is about 0.517, so a 12
    // high font advances about 6.21 pixels per character.
    constexpr float advanceShare = 1233.0f / designHeight;
    // About 0.797 of the height lies above the baseline, which is 9.57 pixels at height 12; the
    // remaining 2.43 are the descent.
    constexpr float ascentShare = 1901.0f / designHeight;

    //==============================================================================
    // A painting on a canvas must show the background colour away from the ink,
    // and every pixel must be a mix of the background and the ink colour.
    struct PaintCase
    {
        const char* name;
        // Fills the image before painting. It equals background where the painting is expected to
        // leave its surroundings alone, and differs where the painting must cover them itself.
        juce::Colour canvas;
        // Draws into the given area and receives no look and feel, so an entry has to reach the
        // one it needs by itself.
        std::function<void (juce::Graphics&, juce::Rectangle<int>)> paint;
        juce::Colour background;
        // The colour as it ends up on the background: a translucent ink is given already blended,
        // since pixels are compared after drawing.
        juce::Colour ink;
    };

    void PrintTo (const PaintCase& c, std::ostream* os) { *os << c.name; }

    // Full blocks: their ink covers whole pixels at any height.
    const juce::String blocks = juce::String::fromUTF8 ("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88");

    // Paints a component that is on no window. The bounds come first because a new component has
    // zero size and would draw nothing; the true flag makes JUCE ignore the component's own alpha
    // level.
    void paintComponent (juce::Component& component, juce::Graphics& g, juce::Rectangle<int> area)
    {
        component.setBounds (area);
        component.paintEntireComponent (g, true);
    }

    void paintLabel (juce::Graphics& g, juce::Rectangle<int> area)
    {
        // No look and feel is set on the label, so its colours come from JUCE's current default
        // one.
        juce::Label label ({}, blocks);
        label.setFont (getMonospacedFont().withHeight (24.0f));
        paintComponent (label, g, area);
    }

    void paintAboutPanel (juce::Graphics& g, juce::Rectangle<int> area)
    {
        AboutTarvelin panel;
        paintComponent (panel, g, area);
    }

    // Of the flags only highlighted varies: the item is not a separator, is active, is not ticked
    // and has no submenu. The empty shortcut, null icon and null text colour leave the text as the
    // only content supplied.
    void paintMenuItem (juce::Graphics& g, juce::Rectangle<int> area, bool highlighted)
    {
        TarvLookAndFeel::getInstance().drawPopupMenuItem (g, area, false, true, highlighted, false, false,
                                                          blocks, {}, nullptr, nullptr);
    }

    // These constants must stay above paintCases, which copies them during static initialisation;
    // within one source file that runs in order of definition.
    const juce::Colour white { 0xffffffff };
    const juce::Colour black { 0xff000000 };
    const juce::Colour grey { 0xff808080 };
    const juce::Colour lightGrey { 0xffd3d3d3 };

    // For the about panel, half-transparent black over light grey takes each channel from 211 to
    // roughly 105, and that blend is the ink. For the highlighted item the canvas is black but the
    // expected background grey, so the item has to fill its area.
    const PaintCase paintCases[]
    {
        { "ALabelIsBlackOnNothing", white, paintLabel, white, black },
        { "AnAboutPanelIsHalfBlackOnLightGreyWithoutOutline", white, paintAboutPanel,
          lightGrey, lightGrey.overlaidWith (juce::Colour (0x7f000000)) },
        { "AMenuItemIsGreyOnTheMenusBlack", black, [] (auto& g, auto area) { paintMenuItem (g, area, false); }, black, grey },
        { "AHighlightedMenuItemIsBlackOnGrey", black, [] (auto& g, auto area) { paintMenuItem (g, area, true); }, grey, black }
    };

    class LookAndFeelPainting : public LookAndFeelTest, public testing::WithParamInterface<PaintCase> {};

    // In steps of a 0 to 255 channel; leaves room for rounding when colours are blended.
    constexpr int tolerance = 2;

    // The largest difference in any one of red, green and blue; alpha is not compared. The
    // channels are bytes that widen to int before the subtraction, so a negative difference is
    // kept for abs.
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs (a.getRed() - b.getRed()),
                           std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()) });
    }

    // How far a pixel lies from the background towards the ink (0 to 1), or
    // nothing when it is not on the way between them.
    std::optional<float> inkAmount (juce::Colour pixel, juce::Colour background, juce::Colour ink)
    {
        // Background and ink must differ, or this divides by zero. With grey ink (128) on black, a
        // pixel of 64 in every channel gives 64 / 128 = 0.5.
        const auto amount = (float) channelDistance (pixel, background) / (float) channelDistance (ink, background);

        // Mixes the colour that this amount should give and compares it with the pixel. For grey
        // on black, a pixel of (64, 0, 0) also gives 0.5, but the mix is (64, 64, 64), 64 steps
        // away in green and blue, so it is rejected.
        if (channelDistance (pixel, background.interpolatedWith (ink, std::min (amount, 1.0f))) > tolerance)
            return {};

        // Returned without the cap used for mixing, so the caller can see and limit a pixel that
        // overshoots the ink.
        return amount;
    }

    //==============================================================================
    // The embedded pictures: white outlines, drawn as silhouettes, and yellow
    // fills, shown in their own colour.
    enum class Ink { none, outline, fill };

    struct PictureCase
    {
        const char* name;
        const char* data;
        // The length in bytes; it has to travel with data because a PNG contains zero bytes and
        // cannot be measured like a string.
        int size;
        // The one ink that every fully opaque pixel of the picture must have.
        Ink ink;
    };

    void PrintTo (const PictureCase& c, std::ostream* os) { *os << c.name; }

    // The names are also the keys by which sampleCases refers to a picture, so renaming one here
    // means renaming it there.
    const PictureCase pictureCases[]
    {
        { "flower_center_png", BinaryData::flower_center_png, BinaryData::flower_center_pngSize, Ink::fill },
        { "flower_petals_png", BinaryData::flower_petals_png, BinaryData::flower_petals_pngSize, Ink::outline },
        { "option_png",        BinaryData::option_png,        BinaryData::option_pngSize,        Ink::outline },
        { "clear1_png",        BinaryData::clear1_png,        BinaryData::clear1_pngSize,        Ink::outline },
        { "clear2_png",        BinaryData::clear2_png,        BinaryData::clear2_pngSize,        Ink::fill },
        { "copy1_png",         BinaryData::copy1_png,         BinaryData::copy1_pngSize,         Ink::outline },
        { "copy2_png",         BinaryData::copy2_png,         BinaryData::copy2_pngSize,         Ink::fill }
    };

    // Needs no look and feel, so it builds directly on TestWithParam instead of on
    // LookAndFeelTest.
    class Picture : public testing::TestWithParam<PictureCase> {};

    juce::Image decodePicture (const char* data, int size)
    {
        // The false flag makes the stream read the caller's bytes in place instead of copying
        // them; they have to stay alive until decoding ends.
        juce::MemoryInputStream stream (data, (size_t) size, false);
        return juce::PNGImageFormat().decodeImage (stream);
    }

    // The name must be one of those in pictureCases, because the search result is dereferenced
    // directly. Comparing through std::string compares the text, not the pointers.
    const PictureCase& findPicture (const std::string& name)
    {
        return *std::find_if (std::begin (pictureCases), std::end (pictureCases),
                              [&name] (const PictureCase& c) { return name == c.name; });
    }

    // Sorts a pixel by colour. None stands both for a fully transparent pixel and for a colour
    // that is neither ink, so an opaque pixel of a stray colour fails the whole-picture test,
    // where no entry expects none.
    Ink inkOf (juce::Colour pixel)
    {
        if (pixel.getAlpha() == 0)
            return Ink::none;

        if (pixel.getRed() == 0xff && pixel.getGreen() == 0xff && pixel.getBlue() == 0xff)
            return Ink::outline;

        // A range rather than one exact yellow: (255, 208, 0) counts as fill, while the more
        // orange (255, 144, 0) fails on green, as 144 is below 0xa0 (160).
        if (pixel.getRed() >= 0xc0 && pixel.getGreen() >= 0xa0 && pixel.getBlue() <= 0x40)
            return Ink::fill;

        return Ink::none;
    }

    // What the shapes show at a few telling places.
    struct SampleCase
    {
        const char* name;
        const char* picture;
        // Pixels from the top left corner of the 512 by 512 picture, so 256, 256 is the centre.
        int x, y;
        Ink ink;
    };

    void PrintTo (const SampleCase& c, std::ostream* os) { *os << c.name; }

    // Many points are easiest to read as offsets from the centre. The disc must reach 80 pixels
    // out and have ended by 140; the petal tips are probed 232 out, upwards and to the right. The
    // gap point 332, 71 is offset by 76 and -185, which is 200 pixels out and about 22 degrees
    // from vertical.
    const SampleCase sampleCases[]
    {
        { "TheDiscIsYellowAtTheCentre",                 "flower_center_png", 256, 256, Ink::fill },
        { "TheDiscIsYellowWithinItsRadius",             "flower_center_png", 336, 256, Ink::fill },
        { "TheDiscEndsBeforeThePetalTips",              "flower_center_png", 396, 256, Ink::none },
        { "ThePetalsLeaveTheCentreEmpty",               "flower_petals_png", 256, 256, Ink::none },
        { "APetalTipIsOutlinedAtTheTop",                "flower_petals_png", 256, 24,  Ink::outline },
        { "APetalTipIsOutlinedAtTheRight",              "flower_petals_png", 488, 256, Ink::outline },
        { "APetalIsHollow",                             "flower_petals_png", 426, 256, Ink::none },
        { "ThePetalsHaveGapsBetweenThem",               "flower_petals_png", 332, 71,  Ink::none },
        { "TheGearHasAHole",                            "option_png",        256, 256, Ink::none },
        { "TheGearRingIsFilled",                        "option_png",        256, 146, Ink::outline },
        { "TheGearHasAToothAtTheTop",                   "option_png",        256, 56,  Ink::outline },
        { "TheGearTeethHaveGaps",                       "option_png",        332, 71,  Ink::none },
        { "TheDustbinOutlineIsHollow",                  "clear1_png",        256, 300, Ink::none },
        { "TheDustbinHasGrooves",                       "clear1_png",        216, 300, Ink::outline },
        { "TheDustbinOutlineHasItsSide",                "clear1_png",        147, 300, Ink::outline },
        { "TheDustbinOutlineHasItsBottom",              "clear1_png",        256, 440, Ink::outline },
        { "TheDustbinLidIsHollow",                      "clear1_png",        256, 140, Ink::none },
        { "TheDustbinFillFillsTheBody",                 "clear2_png",        256, 300, Ink::fill },
        { "TheDustbinFillFillsTheLid",                  "clear2_png",        256, 140, Ink::fill },
        { "TheDustbinFillFillsTheHandle",               "clear2_png",        256, 100, Ink::fill },
        { "TheDustbinFillStaysInside",                  "clear2_png",        60,  300, Ink::none },
        { "TheFrontSheetIsHollow",                      "copy1_png",         296, 292, Ink::none },
        { "TheFrontSheetIsOutlined",                    "copy1_png",         176, 292, Ink::outline },
        { "TheBackSheetIsOutlined",                     "copy1_png",         96,  110, Ink::outline },
        { "TheBackSheetIsHollow",                       "copy1_png",         136, 110, Ink::none },
        { "TheBackSheetOutlineHidesBehindTheFrontOne",  "copy1_png",         336, 292, Ink::none },
        { "TheSheetsFillFillsTheFrontSheet",            "copy2_png",         296, 292, Ink::fill },
        { "TheSheetsFillFillsTheBackSheet",             "copy2_png",         136, 110, Ink::fill },
        { "TheSheetsFillStaysInside",                   "copy2_png",         456, 100, Ink::none }
    };

    class PictureSample : public testing::TestWithParam<SampleCase> {};
}

//==============================================================================
// The colours it sets, and the ones it inherits.
TEST_P (LookAndFeelColour, IsSet)
{
    EXPECT_EQ (lookAndFeel.findColour (GetParam().colourId).getARGB(), GetParam().argb);
}

// GoogleTest requires the names produced by the last argument to be unique within the table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Table, LookAndFeelColour, testing::ValuesIn (colourCases),
                          nameOf<ColourCase>);

TEST_F (LookAndFeelTest, OtherColoursAreThoseOfTheVersion4LookAndFeel)
{
    // Compared with a live LookAndFeel_V4 rather than literals, so the expectation follows the
    // JUCE version being built against.
    const juce::LookAndFeel_V4 plain;

    for (const auto colourId : inheritedColourIds)
        EXPECT_EQ (lookAndFeel.findColour (colourId), plain.findColour (colourId)) << std::hex << colourId;
}

TEST_F (LookAndFeelTest, TheModuleHasOneInstance)
{
    EXPECT_EQ (&TarvLookAndFeel::getInstance(), &TarvLookAndFeel::getInstance());
}

//==============================================================================
// Every font is the embedded DejaVu Sans Mono, sharing one typeface.
TEST_P (LookAndFeelFont, IsTheEmbeddedMonospacedFontAtItsHeight)
{
    const auto font = GetParam().get (lookAndFeel);

    EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_EQ (font.getTypefaceStyle(), "Book");
    EXPECT_FLOAT_EQ (font.getHeight(), GetParam().height);
    // Compares typeface pointers, not names: a font of equal name and style made from a second
    // typeface object would fail here.
    EXPECT_EQ (font.getTypefacePtr(), getMonospacedFont().getTypefacePtr());
}

INSTANTIATE_TEST_SUITE_P (Table, LookAndFeelFont, testing::ValuesIn (fontCases),
                          nameOf<FontCase>);

TEST_F (LookAndFeelTest, TheDefaultFontHasTheMetricsOfTheEmbeddedData)
{
    const auto font = getMonospacedFont();

    // Ten characters at height 12 come to about 62.06 pixels. The same figure is expected for the
    // narrow i and the wide W, which only a monospaced font can meet.
    EXPECT_NEAR (font.getStringWidthFloat ("iiiiiiiiii"), 10.0f * 12.0f * advanceShare, 0.01f);
    EXPECT_NEAR (font.getStringWidthFloat ("WWWWWWWWWW"), 10.0f * 12.0f * advanceShare, 0.01f);
    EXPECT_NEAR (font.getAscent(), 12.0f * ascentShare, 0.01f);
    EXPECT_NEAR (font.getDescent(), 12.0f * (1.0f - ascentShare), 0.01f);
}

TEST_F (LookAndFeelTest, TheDefaultFontIsMadeFromTheEmbeddedDataNotFromTheMachinesFonts)
{
    const auto embedded = juce::Typeface::createSystemTypefaceFor (BinaryData::DejaVuSansMono_ttf,
                                                                   (size_t) BinaryData::DejaVuSansMono_ttfSize);
    // Goes through JUCE's lookup by name, the route that can end at a font installed on the
    // machine or at a substitute.
    const auto byName = juce::Font ("DejaVu Sans Mono", 12.0f, juce::Font::plain).getTypefacePtr();

    // Stops the test before the pointer is used, as a typeface that cannot be loaded comes back
    // null.
    ASSERT_NE (embedded, nullptr);
    EXPECT_EQ (embedded->getName(), "DejaVu Sans Mono");
    // A different object from the lookup by name shows that the font does not depend on installed
    // fonts; the next check shows that repeated calls share one typeface.
    EXPECT_NE (getMonospacedFont().getTypefacePtr(), byName);
    EXPECT_EQ (getMonospacedFont().getTypefacePtr(), getMonospacedFont().getTypefacePtr());
}

//==============================================================================
// What it paints.
TEST_F (LookAndFeelTest, TheMenuBackgroundIsLeftUnpainted)
{
    // Opaque, with three different channel values, so that black, white or any grey painted over
    // it would be noticed.
    const juce::Colour canvas { 0xff123456 };
    juce::Image image (juce::Image::ARGB, 40, 30, false);
    image.clear (image.getBounds(), canvas);

    {
        // The inner scope ends the Graphics object, and with it the drawing, before any pixel is
        // read.
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), canvas) << x << ", " << y;
}

TEST_P (LookAndFeelPainting, ShowsItsColours)
{
    const auto& paintCase = GetParam();
    juce::Image image (juce::Image::ARGB, 300, 370, false);
    image.clear (image.getBounds(), paintCase.canvas);

    {
        juce::Graphics g (image);
        paintCase.paint (g, image.getBounds());
    }

    // Two pixels in from the bottom right, at 298, 368, a place where the painting is expected to
    // leave no ink.
    const auto corner = image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2);
    EXPECT_LE (channelDistance (corner, paintCase.background), tolerance) << corner.toDisplayString (true);

    float strongestInk = 0.0f;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // This also catches a missed fill or a foreign outline. A white pixel on the about
            // panel is 44 from the light grey, giving an amount near 0.42 and a mix near 167, far
            // from 255, so the result is empty.
            const auto amount = inkAmount (pixel, paintCase.background, paintCase.ink);
            ASSERT_TRUE (amount.has_value()) << x << ", " << y << ": " << pixel.toDisplayString (true);
            // The limit is about 1.0078: two steps of overshoot when ink and background are 255
            // apart, one when they are 128 apart.
            ASSERT_LE (*amount, 1.0f + (float) tolerance / 255.0f) << x << ", " << y;
            strongestInk = std::max (strongestInk, *amount);
        }
    }

    // Without this a blank painting would pass, since every background pixel has amount 0. Half is
    // enough because antialiased strokes may not reach the full ink colour.
    EXPECT_GT (strongestInk, 0.5f);
}

INSTANTIATE_TEST_SUITE_P (Table, LookAndFeelPainting, testing::ValuesIn (paintCases),
                          nameOf<PaintCase>);

//==============================================================================
// The embedded pictures.
TEST_P (Picture, IsA512By512PngInItsOwnInk)
{
    const auto& picture = GetParam();
    // A stream of its own for the format check, which reads from it; decodePicture opens a fresh
    // one at the start of the data.
    juce::MemoryInputStream stream (picture.data, (size_t) picture.size, false);
    ASSERT_TRUE (juce::PNGImageFormat().canUnderstand (stream));

    const auto image = decodePicture (picture.data, picture.size);
    // The size is asserted before the pixel checks, and also stops the test on a failed decode,
    // which yields an image of zero size.
    ASSERT_EQ (image.getWidth(), 512);
    ASSERT_EQ (image.getHeight(), 512);
    EXPECT_TRUE (image.hasAlphaChannel());

    int inked = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Edges of shapes are mixed with transparency: only the solid parts tell the colour.
            if (pixel.getAlpha() == 0xff)
            {
                ASSERT_EQ (inkOf (pixel), picture.ink) << x << ", " << y << ": " << pixel.toDisplayString (true);
                ++inked;
            }
        }
    }

    // At least 5243 solid pixels, about 2% of the picture, so an empty or nearly empty image
    // cannot pass by skipping the colour check above.
    EXPECT_GT (inked, 512 * 512 / 50);

    // Transparent corners show that the shape stands on no opaque backdrop.
    for (const auto& corner : { juce::Point<int> (0, 0), { 511, 0 }, { 0, 511 }, { 511, 511 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
}

INSTANTIATE_TEST_SUITE_P (Table, Picture, testing::ValuesIn (pictureCases), nameOf<PictureCase>);

TEST_P (PictureSample, ShowsTheShape)
{
    const auto& picture = findPicture (GetParam().picture);
    const auto image = decodePicture (picture.data, picture.size);
    const auto pixel = image.getPixelAt (GetParam().x, GetParam().y);

    EXPECT_EQ (inkOf (pixel), GetParam().ink) << pixel.toDisplayString (true);

    if (GetParam().ink != Ink::none)
    {
        // inkOf also accepts partly transparent pixels, so this makes sure the point lies in the
        // solid part of the shape and not on its blended edge.
        EXPECT_EQ (pixel.getAlpha(), 0xff);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, PictureSample, testing::ValuesIn (sampleCases), nameOf<SampleCase>);

//==============================================================================
// The width of a tab's text, from its first column of ink to its last.
static int tabTextWidth (TarvLookAndFeel& lookAndFeel, const juce::String& text)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab (text, juce::Colours::lightgrey, 0);
    bar.setBounds (0, 0, 300, 30);
    // The bar creates and owns this button, so the reference is valid only while the bar exists.
    auto& button = *bar.getTabButton (0);
    // Set after the bar's own bounds, because resizing the bar lays out its buttons again and
    // would replace this size.
    button.setBounds (0, 0, 300, 30);

    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTabButton (button, g, false, false);
    }

    // Start values that any ink replaces. Without ink the result is -1 - 300 + 1 = -300, which
    // fails the caller's minimum width.
    int first = image.getWidth(), last = -1;

    // Leaves out a two pixel margin on all sides so that lines along the tab's edge are not
    // measured as text.
    for (int x = 2; x < image.getWidth() - 2; ++x)
    {
        for (int y = 2; y < image.getHeight() - 2; ++y)
        {
            // Brightness is the largest channel divided by 255, so 127 counts as ink and 128 does
            // not; light grey, at 211, is well clear of the limit.
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                first = std::min (first, x);
                last = std::max (last, x);
            }
        }
    }

    // Both end columns count: ink from column 100 to column 142 is 43 wide.
    return last - first + 1;
}

// In a proportional font a row of i is a fraction of a row of W.
TEST_F (LookAndFeelTest, TabTextIsInTheMonospacedFont)
{
    const auto narrow = tabTextWidth (lookAndFeel, "iiiiii");
    const auto wide = tabTextWidth (lookAndFeel, "WWWWWW");

    // Needed beside the comparison below, which two equally empty tabs would satisfy.
    EXPECT_GT (narrow, 35);
    // Not exact, because ink is measured rather than advance: the i leaves more blank space than
    // the W at the two ends of the row, while the steps between letters are equal.
    EXPECT_NEAR (narrow, wide, 8);
}
