/*  Draws the plug-in's pictures, 512 by 512 pixels, into the PNG files named
    on the command line; each file's name without extension says which picture
    it gets. White outlines are shown as silhouettes, yellow fills in their own
    colour behind them.
*/
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>

namespace
{
    // The coordinates below are absolute pixels for this size, so another size means redoing the
    // dustbin and sheets by hand, as well as the radii.
    constexpr int size = 512;
    constexpr float centre = size / 2.0f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // About one pixel once a picture is shrunk to the 22 pixels of a button.
    constexpr float lineThickness = 24.0f;

    const juce::Colour white { 0xffffffff };
    const juce::Colour yellow { 0xffffcc00 };

    // Angles run clockwise from 12 o'clock, as everywhere in juce::Path.
    juce::Point<float> polar (float radius, float angle)
    {
        // Angle 0 points up because y grows downwards: a radius of 160 at angle 0 gives (256, 96),
        // and at a quarter turn (416, 256).
        return juce::Point<float> (centre, centre).getPointOnCircumference (radius, angle);
    }

    void drawOutline (juce::Graphics& g, const juce::Path& path)
    {
        g.setColour (white);
        // The stroke is centred on the path, so a line reaches 12 pixels to either side of it.
        // Shapes must stay at least that far inside the picture or their outline is cut off.
        g.strokePath (path, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawFill (juce::Graphics& g, const juce::Path& path)
    {
        g.setColour (yellow);
        g.fillPath (path);
    }

    //==============================================================================
    // The flower: eight petals whose inner ends hide under the disc.
    constexpr float discRadius = 112.0f;

    // One closed curve whose radius swings with the angle. The cosine runs through eight periods
    // in a turn, so the radius goes from 232 at a petal's tip down to 104 between two petals,
    // which is inside the disc's radius of 112. With half the line added, the tips reach 244 of
    // the 256 pixels available.
    juce::Path petals()
    {
        constexpr int petalCount = 8;
        constexpr int steps = 720;
        juce::Path path;

        // A step is half a degree, so each petal gets 90 points. The loop stops one step short of
        // the full turn, and closing the path draws that last piece.
        for (int i = 0; i < steps; ++i)
        {
            const auto angle = twoPi * (float) i / (float) steps;
            const auto point = polar (168.0f + 64.0f * std::cos ((float) petalCount * angle), angle);

            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        path.closeSubPath();
        return path;
    }

    void drawFlowerCenter (juce::Graphics& g)
    {
        g.setColour (yellow);
        g.fillEllipse (centre - discRadius, centre - discRadius, 2.0f * discRadius, 2.0f * discRadius);
    }

    void drawFlowerPetals (juce::Graphics& g)
    {
        drawOutline (g, petals());
    }

    //==============================================================================
    // The gear wheel: eight teeth around a ring.
    void drawGear (juce::Graphics& g)
    {
        constexpr int teeth = 8;
        constexpr float rootRadius = 160.0f, tipRadius = 232.0f, holeRadius = 72.0f;
        // Half the angle a tooth takes at its foot and at its tip. The foot's must stay below half
        // the pitch, about 0.39, or the arc between two teeth would run backwards.
        constexpr float baseHalfAngle = 0.22f, tipHalfAngle = 0.15f;
        constexpr float pitch = twoPi / (float) teeth;
        juce::Path gear;

        // The outline starts at the left foot of the tooth at 12 o'clock. Each turn of the loop
        // goes up to the tip, across it, down to the right foot and along the root circle to the
        // next tooth's left foot; the eighth arc ends at a full turn minus 0.22, where the outline
        // began.
        gear.startNewSubPath (polar (rootRadius, -baseHalfAngle));

        for (int i = 0; i < teeth; ++i)
        {
            const auto angle = pitch * (float) i;
            gear.lineTo (polar (tipRadius, angle - tipHalfAngle));
            gear.lineTo (polar (tipRadius, angle + tipHalfAngle));
            gear.lineTo (polar (rootRadius, angle + baseHalfAngle));
            // No new sub-path is started here, so the arc carries on the same outline.
            gear.addCentredArc (centre, centre, rootRadius, rootRadius, 0.0f,
                                angle + baseHalfAngle, angle + pitch - baseHalfAngle);
        }

        gear.closeSubPath();
        gear.addEllipse (centre - holeRadius, centre - holeRadius, 2.0f * holeRadius, 2.0f * holeRadius);
        // With the even-odd rule the area inside the ellipse is enclosed twice and stays empty,
        // whichever way round the two outlines run.
        gear.setUsingNonZeroWinding (false);

        g.setColour (white);
        g.fillPath (gear);
    }

    //==============================================================================
    // The dustbin: handle, lid and a body narrowing downwards.
    juce::Path dustbin()
    {
        // All three parts are centred on x = 256. The handle's lower edge touches the lid at y =
        // 120, while the body starts 24 pixels below the lid: exactly one line thickness, so in
        // the outline picture the two strokes meet without overlapping.
        juce::Path path;
        path.addRoundedRectangle (208.0f, 84.0f, 96.0f, 36.0f, 12.0f);
        path.addRoundedRectangle (112.0f, 120.0f, 288.0f, 40.0f, 12.0f);
        path.addQuadrilateral (136.0f, 184.0f, 376.0f, 184.0f, 352.0f, 440.0f, 160.0f, 440.0f);
        return path;
    }

    void drawDustbinOutline (juce::Graphics& g)
    {
        juce::Path grooves;

        // Two upright lines, each 40 pixels from the middle. They are kept out of dustbin()
        // because the fill shares that path.
        for (const auto x : { 216.0f, 296.0f })
        {
            grooves.startNewSubPath (x, 232.0f);
            grooves.lineTo (x, 392.0f);
        }

        drawOutline (g, dustbin());
        drawOutline (g, grooves);
    }

    void drawDustbinFill (juce::Graphics& g)
    {
        drawFill (g, dustbin());
    }

    //==============================================================================
    // Two sheets, the front one hiding part of the one behind.
    juce::Path sheet (float x, float y)
    {
        juce::Path path;
        path.addRoundedRectangle (x, y, 240.0f, 296.0f, 24.0f);
        return path;
    }

    // Together the sheets span 96 to 416 across and 72 to 440 down, which centres the pair in the
    // picture. They overlap from (176, 144) to (336, 368).
    juce::Path backSheet()  { return sheet (96.0f, 72.0f); }
    juce::Path frontSheet() { return sheet (176.0f, 144.0f); }

    void drawSheetsOutline (juce::Graphics& g)
    {
        {
            // Restores the clip region at the end of the block; otherwise the front sheet's own
            // outline would lose the inner half of its line.
            const juce::Graphics::ScopedSaveState state (g);
            auto outsideFrontSheet = frontSheet();
            // A rectangle over the whole picture plus the sheet, filled even-odd, covers
            // everything except the sheet: points in the sheet are enclosed twice, the others
            // once. Clipping to it hides the lines of the back sheet that run behind the front
            // one.
            outsideFrontSheet.addRectangle (0.0f, 0.0f, (float) size, (float) size);
            outsideFrontSheet.setUsingNonZeroWinding (false);
            g.reduceClipRegion (outsideFrontSheet);
            drawOutline (g, backSheet());
        }

        drawOutline (g, frontSheet());
    }

    void drawSheetsFill (juce::Graphics& g)
    {
        // No clipping is needed here, as both sheets have the same opaque colour and simply merge.
        drawFill (g, backSheet());
        drawFill (g, frontSheet());
    }

    //==============================================================================
    // The circular arrow of reloading: an open ring with a head at its end.
    constexpr float ringRadius = 160.0f;
    // The ring runs clockwise from 0.6 radians after 12 o'clock to 0.2 before it. The head takes
    // up 0.45 of the 0.8 left open, so its tip stops 0.35 short of the ring's start.
    constexpr float ringStart = 0.6f, ringEnd = twoPi - 0.2f;

    void drawRingArrowOutline (juce::Graphics& g)
    {
        juce::Path ring;
        // The last argument starts a new sub-path at the arc's first point instead of joining it
        // to the path with a line.
        ring.addCentredArc (centre, centre, ringRadius, ringRadius, 0.0f, ringStart, ringEnd, true);
        drawOutline (g, ring);

        juce::Path head;
        // The base lies across the ring's end, 64 pixels to either side of the line's middle, and
        // the tip lies further along the same circle, so the head points clockwise.
        head.addTriangle (polar (ringRadius - 64.0f, ringEnd), polar (ringRadius + 64.0f, ringEnd),
                          polar (ringRadius, ringEnd + 0.45f));
        g.setColour (white);
        g.fillPath (head);
    }

    void drawRingArrowFill (juce::Graphics& g)
    {
        g.setColour (yellow);
        // The disc ends at the middle of the ring's line, so its edge is covered wherever the ring
        // is drawn.
        g.fillEllipse (centre - ringRadius, centre - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius);
    }

    //==============================================================================
    struct Picture
    {
        const char* name;
        void (*draw) (juce::Graphics&);
    };

    // A new picture needs only a drawing function and a row here; the name is compared exactly,
    // including its case.
    const Picture pictures[]
    {
        { "flower_center", drawFlowerCenter },
        { "flower_petals", drawFlowerPetals },
        { "option",        drawGear },
        { "clear1",        drawDustbinOutline },
        { "clear2",        drawDustbinFill },
        { "copy1",         drawSheetsOutline },
        { "copy2",         drawSheetsFill },
        { "reload1",       drawRingArrowOutline },
        { "reload2",       drawRingArrowFill }
    };

    bool writePicture (const juce::File& file)
    {
        const auto name = file.getFileNameWithoutExtension();
        const auto picture = std::find_if (std::begin (pictures), std::end (pictures),
                                           [&name] (const Picture& p) { return name == p.name; });

        // The name is checked before the file is deleted, so an unknown name leaves an existing
        // file as it was.
        if (picture == std::end (pictures))
        {
            std::cerr << "No picture is called " << name << '\n';
            return false;
        }

        // The image starts cleared, which keeps everything not drawn on transparent.
        juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());

        {
            // The graphics context is gone before the image is encoded.
            juce::Graphics g (image);
            picture->draw (g);
        }

        // A file output stream appends to what is there.
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream))
            return true;

        std::cerr << "Can't write " << file.getFullPathName() << '\n';
        return false;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "Usage: " << argv[0] << " picture.png...\n";
        return 1;
    }

    // Stops at the first failure: pictures written before it stay, later ones aren't attempted. An
    // absolute path is taken as it is, a relative one from the working directory.
    for (int i = 1; i < argc; ++i)
        if (! writePicture (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i])))
            return 1;

    return 0;
}
