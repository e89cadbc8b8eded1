/*
 * Draws the arrays of a graph and lets a drag rewrite one of them. The constructor copies the
 * arrays and their range from the gui and places the frame below a strip for the names; update
 * later swaps in changed arrays. getPointAt maps index and value to pixels for painting, while
 * getIndexAt and getValueAt map the pointer back for editing, through the same frame and range. A
 * press chooses editedArray, each drag continues from lastIndex and lastValue, writeFrom changes
 * both the local copy and the patch, and the release closes the edition.
 */
#include "GuiGraph.h"
#include "TarvLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
    int countShownNames (const std::vector<pd::Gui::Array>& arrays)
    {
        return (int) std::count_if (arrays.begin(), arrays.end(), [] (const auto& array) { return array.nameShown; });
    }

    // The names stand above the frame, a line each and a pixel apart from it.
    int nameAreaOf (const std::vector<pd::Gui::Array>& arrays, int fontHeight)
    {
        const auto names = countShownNames (arrays);
        // Two names at height 12 take 25 pixels; without shown names the frame starts at 0.
        return names > 0 ? names * fontHeight + 1 : 0;
    }

    juce::Rectangle<float> frameOf (juce::Rectangle<int> bounds, int nameArea)
    {
        return { 0.0f, (float) nameArea, (float) bounds.getWidth() - 1.0f, (float) bounds.getHeight() - 1.0f };
    }
}

GuiGraph::GuiGraph (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse),
      arrays (gui.getArrays()),
      range (gui.getGraphRange()),
      frame (frameOf (getBounds(), nameAreaOf (arrays, gui.getFontSize()))),
      fontHeight (gui.getFontSize())
{
    // withTop keeps the bottom edge, so the component grows upwards by the name strip and the
    // frame stays on the object's own place. The frame had to be measured before this growth.
    const auto nameArea = (int) frame.getY();
    setBounds (getBounds().withTop (getY() - nameArea));
}

void GuiGraph::update()
{
    // Not replacing the arrays during an edition keeps the values just drawn, and keeps
    // editedArray a valid index.
    if (edited)
        return;

    gui.refresh();
    auto current = gui.getArrays();

    if (current != arrays)
    {
        arrays = std::move (current);
        repaint();
    }
}

//==============================================================================
juce::Point<float> GuiGraph::getPointAt (float index, float arrayValue) const
{
    // Far outside the range, or not a number, a point stays a little beyond the frame.
    const auto fraction = [] (float x, float from, float to)
    {
        // With a range from 1 at the top to -1 at the bottom, 0.5 gives -0.5 / -2 = 0.25, a
        // quarter of the way down. A range of no extent gives 0.
        const auto f = to != from ? (x - from) / (to - from) : 0.0f;
        return std::isfinite (f) ? juce::jlimit (-1.0f, 2.0f, f) : 0.0f;
    };
    const auto across = fraction (index, range.left, range.right);
    const auto down = fraction (arrayValue, range.top, range.bottom);

    // Whole pixels, as Pd places them.
    return { std::floor (frame.getX() + across * frame.getWidth()), std::floor (frame.getY() + down * frame.getHeight()) };
}

float GuiGraph::getIndexAt (float x) const
{
    // The inverse of getPointAt, without its rounding and limits: the result may lie outside the
    // array, and writeFrom clips it.
    return range.left + (x - frame.getX()) / std::max (1.0f, frame.getWidth()) * (range.right - range.left);
}

float GuiGraph::getValueAt (float y) const
{
    // Not limited either, so a pointer above or below the frame gives a value beyond the range.
    return range.top + (y - frame.getY()) / std::max (1.0f, frame.getHeight()) * (range.bottom - range.top);
}

bool GuiGraph::isDrawnByColumns (const pd::Gui::Array& array) const noexcept
{
    // At a frame width of 200, an array of 401 values is the first drawn by columns.
    return array.values.size() > 2 * (size_t) std::max (1.0f, frame.getWidth());
}

// More values than pixels: each column shows the span of its values, as Pd
// draws a long array, so a paint costs the graph's width whatever the size.
juce::Path GuiGraph::getColumnsPath (const pd::Gui::Array& array) const
{
    juce::Path path;
    const auto& values = array.values;
    const auto columns = std::max (1, (int) frame.getWidth());

    const auto indexAt = [&] (int column)
    {
        const auto index = std::floor (getIndexAt (frame.getX() + (float) column));
        // The limit is the size itself, not the last index, so a column past the array's end can
        // be recognised and skipped.
        return (size_t) juce::jlimit (0.0f, (float) values.size(), std::isfinite (index) ? index : 0.0f);
    };

    for (int column = 0; column < columns; ++column)
    {
        // At least one value per column, even where neighbouring columns fall on the same index.
        // With 1024 indices over 256 pixels, column 3 spans 12 up to but not including 16.
        const auto first = indexAt (column), last = std::max (first + 1, indexAt (column + 1));

        if (first >= values.size())
            continue;

        // The range is never empty here, which the dereferences below rely on.
        const auto [low, high] = std::minmax_element (values.begin() + (long) first, values.begin() + (long) std::min (last, values.size()));
        const auto top = getPointAt ((float) first, *high), bottom = getPointAt ((float) first, *low);
        // The line width is added to the span, so a column of equal values still shows. From y 20
        // to 32 with a width of 2, the bar is 14 high.
        path.addRectangle (frame.getX() + (float) column, std::min (top.y, bottom.y), 1.0f,
                           std::abs (bottom.y - top.y) + (float) array.lineWidth);
    }

    return path;
}

juce::Path GuiGraph::getPath (const pd::Gui::Array& array) const
{
    using Style = pd::Gui::Array::Style;
    juce::Path path;
    const auto& values = array.values;

    if (isDrawnByColumns (array))
        return getColumnsPath (array);

    if (array.style == Style::points)
    {
        // Each point as high as the line is wide, from its index to the next.
        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto start = getPointAt ((float) i, values[i]), end = getPointAt ((float) i + 1.0f, values[i]);
            // At least a pixel wide, or points closer together than that would vanish.
            path.addRectangle (start.x, start.y, std::max (1.0f, end.x - start.x), (float) array.lineWidth);
        }

        return path;
    }

    // Lines of one pixel lie on the pixels' centres.
    const juce::Point<float> centre { 0.5f, 0.5f };

    // A curve through x 0, 10 and 20 bends at 10, ends that piece at 15, then runs straight to 20.
    // Treating the last value apart also keeps values[i + 1] within the array.
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto point = getPointAt ((float) i, values[i]) + centre;

        if (i == 0)
            path.startNewSubPath (point);
        else if (array.style == Style::polygon || i + 1 == values.size())
            path.lineTo (point);
        else
            // Tk's smoothed line: through the midpoints, each corner a control point.
            path.quadraticTo (point, (point + getPointAt ((float) i + 1.0f, values[i + 1]) + centre) * 0.5f);
    }

    return path;
}

void GuiGraph::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().withTrimmedTop ((int) frame.getY());
    g.setColour (juce::Colours::black);
    g.drawRect (area, 1);

    {
        // The clip keeps out-of-range values off the names, and must end before these are drawn
        // above the area.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (area);

        for (const auto& array : arrays)
        {
            const auto path = getPath (array);

            // Points and columns come from getPath as closed rectangles to fill; polygons and
            // curves are open lines to stroke.
            if (array.style == pd::Gui::Array::Style::points || isDrawnByColumns (array))
                g.fillPath (path);
            else
                g.strokePath (path, juce::PathStrokeType ((float) array.lineWidth));
        }
    }

    g.setFont (getMonospacedFont().withPointHeight (std::round ((float) fontHeight * 0.75f)));
    // The first array's name is nearest the frame and later ones stack upwards: with two names at
    // height 12 the frame is at 25 and the names at 12 and 0.
    auto top = (int) frame.getY() - 1 - fontHeight;

    for (const auto& array : arrays)
    {
        if (! array.nameShown)
            continue;

        g.drawText (juce::String::fromUTF8 (array.name.c_str()), 0, top, getWidth(), fontHeight,
                    juce::Justification::topLeft, false);
        top -= fontHeight;
    }
}

//==============================================================================
void GuiGraph::mouseDown (const juce::MouseEvent& event)
{
    const auto editable = std::find_if (arrays.begin(), arrays.end(), [] (const auto& array) { return array.editable; });

    // editedArray stays negative here, so the drag and release that follow do nothing.
    if (editable == arrays.end() || editable->values.empty())
        return;

    editedArray = (int) std::distance (arrays.begin(), editable);
    startEdition();

    const auto points = editable->style == pd::Gui::Array::Style::points;
    const auto index = getIndexAt ((float) event.x);
    // A point covers the pixels from its index to the next, so it rounds down; a line's vertex
    // takes the nearest index. Position 3.7 means 3 for points, 4 otherwise.
    lastIndex = (int) std::floor (points ? index : index + 0.5f);
    lastValue = getValueAt ((float) event.y);
    writeFrom (lastIndex, { lastValue });
}

void GuiGraph::mouseDrag (const juce::MouseEvent& event)
{
    if (editedArray < 0)
        return;

    const auto points = arrays[(size_t) editedArray].style == pd::Gui::Array::Style::points;
    const auto index = getIndexAt ((float) event.x);
    const auto newIndex = (int) std::floor (points ? index : index + 0.5f);
    const auto newValue = getValueAt ((float) event.y);

    // Every index passed over gets its share of the way, as Pd fills a fast drag.
    const auto first = std::min (lastIndex, newIndex), last = std::max (lastIndex, newIndex);
    std::vector<float> values;

    for (auto i = first; i <= last; ++i)
    {
        // From index 4 at value 0 to index 8 at value 1, this writes 0, 0.25, 0.5, 0.75 and 1.
        // Leftward drags give the same ascending order, and an unmoved index takes the new value.
        const auto share = newIndex != lastIndex ? (float) (i - lastIndex) / (float) (newIndex - lastIndex) : 1.0f;
        values.push_back (lastValue + (newValue - lastValue) * share);
    }

    lastIndex = newIndex;
    lastValue = newValue;
    writeFrom (first, values);
}

void GuiGraph::mouseUp (const juce::MouseEvent&)
{
    if (editedArray < 0)
        return;

    // Only a press that started an edition gets here, so the start and stop calls stay paired.
    editedArray = -1;
    stopEdition();
}

// Within the array; shown at once, and queued for the patch.
void GuiGraph::writeFrom (int first, const std::vector<float>& values)
{
    auto& array = arrays[(size_t) editedArray];
    const auto size = (int) array.values.size();
    // Five values from index -2 in an array of 10 give start 0 and end 3: the first two are
    // dropped. A stretch wholly outside gives start equal to end.
    const auto start = juce::jlimit (0, size, first), end = juce::jlimit (0, size, first + (int) values.size());

    if (start >= end)
        return;

    const std::vector<float> written (values.begin() + (start - first), values.begin() + (end - first));
    std::copy (written.begin(), written.end(), array.values.begin() + start);
    gui.setArrayValues (array.name, start, written);
    repaint();
}
