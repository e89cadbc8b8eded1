#include "ProcessorFixture.h"

#include "editor/GuiLabel.h"
#include "editor/TarvLookAndFeel.h"

#include <ostream>

namespace pd
{
    // Found by the test framework beside the type.
    std::ostream& operator<< (std::ostream& stream, const Gui::Label& label)
    {
        return stream << "\"" << label.text << "\" at " << label.position.toString() << (label.centred ? " centred" : "")
                      << " size " << label.fontSize << " " << label.colour.toDisplayString (false);
    }
}

namespace
{
    // The GUI objects of labels.pd, in the patch's order.
    enum Listed : size_t { bang, slider, toggle, rightOfAtom, leftOfAtom, aboveAtom, belowAtom, unlabelledAtom };

    using Label = pd::Gui::Label;

    // For antialiased text: the pixel is nearer the colour than the transparent black around it.
    bool showsColour (const juce::Image& image, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 0xc0 && pixel.withAlpha (1.0f) == colour)
                    return true;

        return false;
    }

    juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }
}

// The labels of labels.pd; the patch's margins are 0, so the editor's
// coordinates are the patch's less a pixel, as for the objects.
class GuiLabels : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("", "../editor/labels.pd");
        takeConsole();
    }

    pd::Gui guiAt (Listed index)  { return processor->getPatch().getGuis().at (index); }

    // The engine's rectangle of an atom box, which its bounds make a pixel shorter.
    juce::Rectangle<int> boxOf (Listed index)  { return guiAt (index).getBounds().withTrimmedBottom (-1); }

    const juce::ScopedJuceInitialiser_GUI runtime;
};

TEST_F (GuiLabels, OfIemObjectsLieAtTheirOffsetsFromTheCornerInTheirSizeAndColour)
{
    EXPECT_EQ (guiAt (bang).getLabel(), (Label { "go", { 36, 26 }, true, 10, juce::Colour (0xffff0000) }));
    EXPECT_EQ (guiAt (slider).getLabel(), (Label { "freq", { 17, 71 }, true, 12, juce::Colour (0xff0000ff) }));
    EXPECT_EQ (guiAt (toggle).getLabel().text, "");
}

// As Pd's atom boxes place them: left, right, above or below the box, in the box's font.
TEST_F (GuiLabels, OfAtomBoxesLieOnTheirSideInTheBoxsFont)
{
    const auto right = boxOf (rightOfAtom), left = boxOf (leftOfAtom), above = boxOf (aboveAtom), below = boxOf (belowAtom);
    const auto black = juce::Colours::black;

    EXPECT_EQ (guiAt (rightOfAtom).getLabel(), (Label { "gain", { right.getRight() + 1, right.getY() + 2 }, false, 16, black }));
    EXPECT_EQ (guiAt (leftOfAtom).getLabel(), (Label { "left", { left.getX() - 3 - 4 * 7, left.getY() + 2 }, false, 12, black }));
    EXPECT_EQ (guiAt (aboveAtom).getLabel(), (Label { "above", { above.getX() - 1, above.getY() - 17 }, false, 12, black }));
    EXPECT_EQ (guiAt (belowAtom).getLabel(), (Label { "below", { below.getX() - 1, below.getBottom() + 2 }, false, 12, black }));
    EXPECT_EQ (guiAt (unlabelledAtom).getLabel().text, "");
}

TEST_F (GuiLabels, AnAtomBoxHasItsOwnFontSize)
{
    EXPECT_EQ (guiAt (rightOfAtom).getFontSize(), 19);   // the font height of font 16
    EXPECT_EQ (guiAt (leftOfAtom).getFontSize(), 16);    // the patch's font 12
}

TEST_F (GuiLabels, ShowTheirTextInTheirColourWhereThePatchPutsThem)
{
    GuiLabel label (guiAt (bang), *processor);
    const auto height = label.getHeight();

    EXPECT_TRUE (label.isVisible());
    bool clicks = true, childClicks = true;
    label.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_EQ (label.getPosition(), juce::Point<int> (36, 26 - height / 2));
    EXPECT_NEAR ((float) label.getWidth(), getMonospacedFont().withPointHeight (10.0f).getStringWidthFloat ("go"), 2.0f);
    EXPECT_TRUE (showsColour (render (label), juce::Colour (0xffff0000)));
}

// The hsl's label lies above it, outside the object.
TEST_F (GuiLabels, MayLieOutsideTheirObject)
{
    GuiLabel label (guiAt (slider), *processor);
    EXPECT_FALSE (label.getBounds().intersects (guiAt (slider).getBounds()));
}

TEST_F (GuiLabels, FollowThePatchsLabelMessages)
{
    GuiLabel label (guiAt (toggle), *processor);
    EXPECT_FALSE (label.isVisible());

    processor->enqueueMessages ("tgl-in", "label", { pd::Atom ("on") });
    processor->enqueueMessages ("tgl-in", "label_pos", { pd::Atom (20.0f), pd::Atom (5.0f) });
    processor->enqueueMessages ("tgl-in", "label_font", { pd::Atom (0.0f), pd::Atom (14.0f) });
    processor->enqueueMessages ("tgl-in", "color", { pd::Atom ("#fcfcfc"), pd::Atom ("#000000"), pd::Atom ("#00ff00") });
    EXPECT_EQ (guiAt (toggle).getLabel(), (Label { "on", { 219, 24 }, true, 14, juce::Colour (0xff00ff00) }));

    label.update();
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getX(), 219);
    EXPECT_TRUE (showsColour (render (label), juce::Colour (0xff00ff00)));

    processor->enqueueMessages ("tgl-in", "label", { pd::Atom ("empty") });
    label.update();
    EXPECT_FALSE (label.isVisible());

    // Any size the patch asks for, drawn within reason.
    processor->enqueueMessages ("tgl-in", "label", { pd::Atom ("huge") });
    processor->enqueueMessages ("tgl-in", "label_font", { pd::Atom (0.0f), pd::Atom (1.0e6f) });
    label.update();
    EXPECT_LT (label.getHeight(), 1000);
    EXPECT_TRUE (showsColour (render (label), juce::Colour (0xff00ff00)));
}
