#include "ProcessorFixture.h"
#include "XScreenGrab.h"

#include "editor/TarvelinEditor.h"

#include <algorithm>
#include <optional>
#include <set>

/*  Pure Data's own GUI is the reference for what the editor draws: Pd opens
    a parent patch that holds reference/Objects.pd as a graph-on-parent
    abstraction, and the screen it draws is compared with the editor's
    painting of the same patch at chosen places: the labels' glyphs, the log
    slider's knob for its value, a VU meter's LEDs and an array's line.
*/
namespace
{
    struct Box
    {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;

        void add (int x, int y)
        {
            left = std::min (left, x); top = std::min (top, y);
            right = std::max (right, x); bottom = std::max (bottom, y);
        }
    };

    using Test = bool (*) (uint32_t rgb);

    bool isRed (uint32_t rgb)   { return (rgb >> 16) > 150 && ((rgb >> 8) & 0xff) < 100 && (rgb & 0xff) < 100; }
    bool isBlue (uint32_t rgb)  { return (rgb & 0xff) > 150 && (rgb >> 16) < 100 && ((rgb >> 8) & 0xff) < 100; }
    bool isDark (uint32_t rgb)  { return (rgb >> 16) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 200; }

    // A picture of the graph-on-parent area, its corner at (0, 0), whoever drew it.
    struct Area
    {
        std::function<uint32_t (int x, int y)> at;

        Box find (Test test, int x0, int y0, int x1, int y1) const
        {
            Box box;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (test (at (x, y)))
                        box.add (x, y);
            return box;
        }

        // The positions from..to along a row (or a column) whose pixels are dark.
        std::set<int> darkAlong (bool row, int across, int from, int to) const
        {
            std::set<int> found;
            for (int i = from; i < to; ++i)
                if (isDark (row ? at (i, across) : at (across, i)))
                    found.insert (i);
            return found;
        }

        // How many pixels of the box are dark in one picture and not in the other.
        int countDarkDifferences (const Area& other, int x0, int y0, int x1, int y1) const
        {
            int differences = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    differences += isDark (at (x, y)) != isDark (other.at (x, y)) ? 1 : 0;
            return differences;
        }

        std::set<int> darkAlongRow (int y, int x0, int x1) const     { return darkAlong (true, y, x0, x1); }
        std::set<int> darkAlongColumn (int x, int y0, int y1) const  { return darkAlong (false, x, y0, y1); }
    };

    // The black frame Pd draws around the abstraction's area, on the white
    // canvas and white inside: its top left.
    std::optional<juce::Point<int>> findFrame (const XScreenGrab& grab)
    {
        constexpr int width = 320, height = 250;
        constexpr uint32_t black = 0, white = 0xffffff;

        for (int y = 2; y + height + 2 < grab.height; ++y)
            for (int x = 2; x + width + 2 < grab.width; ++x)
                if (grab.at (x, y) == black && grab.at (x + width, y + height) == black
                    && grab.at (x + width / 2, y) == black && grab.at (x, y + height / 2) == black
                    && grab.at (x - 2, y + 2) == white && grab.at (x + 2, y - 2) == white
                    && grab.at (x + 2, y + height - 2) == white && grab.at (x + width - 2, y + 2) == white)
                    return juce::Point<int> (x, y);

        return std::nullopt;
    }

    // Both labels, the knobs, the toggle's cross, the radio's cell and the
    // arrays: Pd has drawn what is compared.
    bool showsEverything (const Area& area)
    {
        return area.find (isRed, 0, 0, 100, 60).right >= 0 && area.find (isBlue, 0, 50, 100, 90).right >= 0
            && ! area.darkAlongRow (86, 30, 140).empty() && ! area.darkAlongColumn (200, 191, 239).empty()
            && ! area.darkAlongRow (27, 113, 123).empty() && ! area.darkAlongRow (137, 123, 133).empty()
            && ! area.darkAlongColumn (207, 62, 158).empty() && ! area.darkAlongColumn (66, 23, 52).empty()
            && ! area.darkAlongColumn (280, 169, 190).empty();
    }

    void expectNear (const Box& actual, const Box& expected, int tolerance, const char* what)
    {
        EXPECT_NEAR (actual.left, expected.left, tolerance) << what;
        EXPECT_NEAR (actual.top, expected.top, tolerance) << what;
        EXPECT_NEAR (actual.right, expected.right, tolerance + 3) << what;   // Tk gives each glyph a whole pixel's advance
        EXPECT_NEAR (actual.bottom, expected.bottom, tolerance) << what;
    }
}

class PdReference : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        const auto reference = juce::File (TARVELIN_TEST_DIR).getChildFile ("reference");
        reference.getChildFile ("Parent.pd").copyFileTo (folder.getChildFile ("Parent.pd"));
        reference.getChildFile ("Objects.pd").copyFileTo (folder.getChildFile ("Objects.pd"));
        ASSERT_TRUE (pd.start (juce::StringArray { "pd", "-nosound", "-nomidi", "-noprefs", "-open",
                                                   folder.getChildFile ("Parent.pd").getFullPathName() }));
    }

    void TearDown() override
    {
        pd.kill();
        ProcessorFixture::TearDown();
    }

    // Pd's drawing, once it has drawn the whole area and holds still.
    std::optional<Area> takePdsArea()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        std::optional<XScreenGrab> last;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            auto grab = XScreenGrab::take();

            if (const auto frame = findFrame (grab); frame && last && last->pixels == grab.pixels)
            {
                pdScreen = std::move (grab);
                const auto corner = *frame + juce::Point<int> (1, 1);
                Area area { [this, corner] (int x, int y) { return pdScreen.at (corner.x + x, corner.y + y); } };

                if (showsEverything (area))
                    return area;
            }

            last = std::move (grab);
            juce::Thread::sleep (200);   // polling another process's drawing; the deadline is the limit
        }

        return std::nullopt;
    }

    Area paintEditor()
    {
        load ("", "../reference/Objects.pd");
        TarvelinEditor editor (*processor);
        editor.timerCallback();
        editorImage = juce::Image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (editorImage);
            editor.paintEntireComponent (g, false);
        }

        return Area { [this] (int x, int y) { return (uint32_t) editorImage.getPixelAt (x, y).getARGB() & 0xffffffu; } };
    }

    juce::ChildProcess pd;
    XScreenGrab pdScreen;
    juce::Image editorImage;
};

TEST_F (PdReference, TheEditorDrawsThePatchWherePdDoes)
{
    const auto ours = paintEditor();
    const auto theirs = takePdsArea();
    ASSERT_TRUE (theirs.has_value()) << "Pd's GUI did not show the patch";

    // The bang's red label "go", and the slider's blue "freq" above it, outside the slider.
    expectNear (ours.find (isRed, 0, 0, 100, 60), theirs->find (isRed, 0, 0, 100, 60), 1, "go");
    expectNear (ours.find (isBlue, 0, 50, 100, 90), theirs->find (isBlue, 0, 50, 100, 90), 2, "freq");

    // The log slider holds 31.6: its knob in the middle, where Pd draws it.
    const auto knobRow = 86;
    EXPECT_EQ (ours.darkAlongRow (knobRow, 30, 140), theirs->darkAlongRow (knobRow, 30, 140));

    // The meter at 0 dB with its peak at -10 dB: the same colours down its middle.
    for (int y = 37; y < 162; ++y)
        EXPECT_EQ (ours.at (256, y), theirs->at (256, y)) << "meter row " << y;

    // The toggle, on with its nonzero value, shows its cross, and the radio its
    // third button, each with the inlet and outlet of an object without send
    // and receive names; the vertical slider its knob for its saved value. Tk
    // ends the cross's arms a pixel short.
    EXPECT_LE (ours.countDarkDifferences (*theirs, 110, 20, 126, 36), 12) << "toggle";
    EXPECT_LE (ours.countDarkDifferences (*theirs, 120, 100, 136, 146), 4) << "radio";
    EXPECT_EQ (ours.darkAlongColumn (207, 61, 159), theirs->darkAlongColumn (207, 61, 159)) << "vertical slider";

    // The atom boxes, without receive names, show their inlets.
    for (const auto corner : { juce::Point<int> (19, 149), juce::Point<int> (149, 149), juce::Point<int> (19, 199),
                               juce::Point<int> (39, 109) })
        EXPECT_LE (ours.countDarkDifferences (*theirs, corner.x, corner.y, corner.x + 10, corner.y + 4), 1)
            << "atom box inlet at " << corner.x << ", " << corner.y;

    // An atom box's label below it; the number box's triangle and value; the
    // meter's scale beside it, whose marks Tk sets up to 2 pixels higher.
    expectNear (ours.find (isDark, 35, 122, 110, 145), theirs->find (isDark, 35, 122, 110, 145), 1, "below");
    expectNear (ours.find (isDark, 252, 201, 300, 214), theirs->find (isDark, 252, 201, 300, 214), 1, "number box");
    expectNear (ours.find (isDark, 268, 30, 300, 170), theirs->find (isDark, 268, 30, 300, 170), 2, "meter scale");

    // The array's polygon, down its graph's columns: Tk's line of one pixel
    // takes one or two on the slopes, so its middle is compared.
    const auto middle = [] (const std::set<int>& rows)
    {
        return rows.empty() ? -1.0 : (double) (*rows.begin() + *rows.rbegin()) / 2.0;
    };

    for (const auto x : { 180, 190, 200, 215, 225 })
        EXPECT_NEAR (middle (ours.darkAlongColumn (x, 191, 239)), middle (theirs->darkAlongColumn (x, 191, 239)), 1.0)
            << "column " << x;

    // The arrays saved as points (each value a step across its share of the
    // graph) and as a curve, in graphs that hide their names. JUCE's smooth
    // curve is lighter than dark on a few columns: chosen ones are compared.
    for (const auto x : { 60, 66, 72, 78, 84, 90, 96, 102 })
        EXPECT_EQ (middle (ours.darkAlongColumn (x, 23, 52)), middle (theirs->darkAlongColumn (x, 23, 52))) << "points " << x;

    for (const auto x : { 275, 280, 290, 300, 310 })
        EXPECT_NEAR (middle (ours.darkAlongColumn (x, 169, 194)), middle (theirs->darkAlongColumn (x, 169, 194)), 0.5)
            << "curve " << x;
}
