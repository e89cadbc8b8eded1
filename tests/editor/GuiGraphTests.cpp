#include "EditorEvents.h"
#include "ProcessorFixture.h"

#include "editor/GuiGraph.h"
#include "editor/TarvelinEditorMouseManager.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
    // The graphs of arrays.pd, in the patch's order.
    enum Listed : size_t { pointsGraph, twoArraysGraph, bezierGraph, hiddenNameGraph };

    using Style = pd::Gui::Array::Style;
}

class GuiGraphs : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        load ("", "../editor/arrays.pd");
        mouseManager = std::make_unique<TarvelinEditorMouseManager> (*processor);
        takeConsole();
    }

    void TearDown() override
    {
        mouseManager.reset();
        ProcessorFixture::TearDown();
    }

    pd::Gui guiAt (Listed index)  { return processor->getPatch().getGuis().at (index); }

    const juce::ScopedJuceInitialiser_GUI runtime;
    std::unique_ptr<TarvelinEditorMouseManager> mouseManager;
};

TEST_F (GuiGraphs, HoldTheirArraysAsThePatchSavedThem)
{
    const auto guis = processor->getPatch().getGuis();
    ASSERT_EQ (guis.size(), 4u);

    const auto points = guiAt (pointsGraph).getArrays();
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points[0].name, "points");
    EXPECT_EQ (points[0].style, Style::points);
    EXPECT_EQ (points[0].lineWidth, 2);
    EXPECT_EQ (points[0].values.size(), 10u);
    EXPECT_FLOAT_EQ (points[0].values[3], 0.3f);

    const auto two = guiAt (twoArraysGraph).getArrays();
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0].style, Style::polygon);
    EXPECT_EQ (two[1].name, "second");
    EXPECT_EQ (guiAt (bezierGraph).getArrays().at (0).style, Style::bezier);
}

//==============================================================================
// The points graph: 100 by 70 at (20, 40), indices 0 to 10 across, values 1
// to -1 down; its component starts 17 pixels higher, for the array's name.
class GuiGraphDrawing : public GuiGraphs
{
protected:
    static juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    static bool isInk (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y) == juce::Colours::black;
    }
};

TEST_F (GuiGraphDrawing, ShowsEachPointAtItsValueAcrossItsIndex)
{
    GuiGraph graph (*mouseManager, guiAt (pointsGraph));
    EXPECT_EQ (graph.getBounds(), guiAt (pointsGraph).getBounds().withTop (guiAt (pointsGraph).getBounds().getY() - 17));

    // Index 5 holds 0.5: a quarter of the way down, from x = 50 to 59, two
    // pixels high (Pd's line width for points).
    const auto image = render (graph);
    EXPECT_TRUE (isInk (image, 50, 34));
    EXPECT_TRUE (isInk (image, 59, 35));
    EXPECT_FALSE (isInk (image, 55, 33));
    EXPECT_FALSE (isInk (image, 55, 36));

    // The frame, and the name above it.
    EXPECT_TRUE (isInk (image, 0, 50));
    EXPECT_TRUE (isInk (image, 100, 50));
    EXPECT_TRUE (isInk (image, 30, 17));
    int nameInk = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            nameInk += image.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;
    EXPECT_GT (nameInk, 20);
}

TEST_F (GuiGraphDrawing, FollowsThePatchsChanges)
{
    GuiGraph graph (*mouseManager, guiAt (pointsGraph));
    EXPECT_FALSE (isInk (render (graph), 15, 69));

    processor->enqueueMessages ("points", "list", { pd::Atom (1.0f), pd::Atom (-0.5f) });
    graph.update();
    EXPECT_TRUE (isInk (render (graph), 15, 69));
}

// The polygon of the second graph: 100 by 70 at (150, 60), indices 0 to 9,
// under two names. A drag writes every index it passes, as in Pd.
TEST_F (GuiGraphs, ADragWritesTheValuesUnderThePointerIntoTheArray)
{
    GuiGraph graph (*mouseManager, guiAt (twoArraysGraph));
    const auto top = 33;
    const auto valueAt = [top] (int y) { return 1.0f - 2.0f * (float) (y - top) / 70.0f; };

    graph.mouseDown (mouseAt (graph, { 22, top + 35 }));
    graph.mouseDrag (mouseAt (graph, { 56, top + 53 }));
    graph.mouseUp (mouseAt (graph, { 56, top + 53 }));
    processor->dequeueMessages();

    const auto values = guiAt (twoArraysGraph).getArrays().at (0).values;
    const auto last = valueAt (top + 53);
    EXPECT_FLOAT_EQ (values[1], 0.5f);
    EXPECT_FLOAT_EQ (values[2], 0.0f);
    EXPECT_NEAR (values[3], last / 3.0f, 1.0e-6f);
    EXPECT_NEAR (values[4], last * 2.0f / 3.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (values[5], last);
    EXPECT_FLOAT_EQ (values[6], -0.5f);
    EXPECT_EQ (guiAt (twoArraysGraph).getArrays().at (1).values.front(), -1.0f);
}

// Values the range cannot show, or no number at all, draw the others still.
TEST_F (GuiGraphDrawing, ValuesOutOfAnyRangeDrawNothingWrong)
{
    GuiGraph graph (*mouseManager, guiAt (pointsGraph));

    processor->enqueueMessages ("points", "list", { pd::Atom (0.0f), pd::Atom (std::nanf ("")), pd::Atom (1.0e30f),
                                                pd::Atom (-std::numeric_limits<float>::infinity()) });
    graph.update();

    EXPECT_TRUE (isInk (render (graph), 55, 34));
}

// Many more values than pixels: each column of the graph shows their span.
TEST_F (GuiGraphDrawing, ALongArrayShowsTheSpanOfEachColumn)
{
    processor->enqueueMessages ("points", "resize", { pd::Atom (10000.0f) });
    std::vector<pd::Atom> values { pd::Atom (0.0f) };
    for (int i = 0; i < 1000; ++i)
        values.emplace_back (i % 2 == 0 ? 1.0f : -1.0f);
    processor->enqueueMessages ("points", "list", std::move (values));

    GuiGraph graph (*mouseManager, guiAt (pointsGraph));
    ASSERT_EQ (guiAt (pointsGraph).getArrays().at (0).values.size(), 10000u);

    // Its first tenth swings from top to bottom: ink down the whole column.
    const auto image = render (graph);
    for (const auto y : { 20, 40, 60, 80 })
        EXPECT_TRUE (isInk (image, 5, y)) << y;
}

// A graph whose array hides its name takes no room above its frame.
TEST_F (GuiGraphs, AHiddenNameTakesNoRoom)
{
    EXPECT_FALSE (guiAt (hiddenNameGraph).getArrays().at (0).nameShown);

    GuiGraph graph (*mouseManager, guiAt (hiddenNameGraph));
    EXPECT_EQ (graph.getBounds(), guiAt (hiddenNameGraph).getBounds());
}
