#pragma once

#include "PluginEditorObject.h"

/*  A graph ("canvas" shown as a graph on its parent) holding arrays: its
    frame, each array drawn as points, a polygon or a curve as the patch saved
    it, within the graph's range, and the arrays' names above the frame unless
    hidden. A drag writes the values under the pointer into the first
    editable array, as in Pure Data.
*/
class GuiGraph  : public PluginEditorObject
{
public:
    GuiGraph (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** Repaints when an array's contents have changed. */
    void update() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Path getPath (const pd::Gui::Array& array) const;
    juce::Path getColumnsPath (const pd::Gui::Array& array) const;
    bool isDrawnByColumns (const pd::Gui::Array& array) const noexcept;
    juce::Point<float> getPointAt (float index, float arrayValue) const;
    float getIndexAt (float x) const;
    float getValueAt (float y) const;
    void writeFrom (int first, const std::vector<float>& values);

    std::vector<pd::Gui::Array> arrays;
    const pd::Gui::GraphRange range;
    const juce::Rectangle<float> frame;   // the graph's edges in the component, below the names
    const int fontHeight;
    int editedArray = -1;
    int lastIndex = 0;
    float lastValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiGraph)
};
