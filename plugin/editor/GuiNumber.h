#pragma once

#include "GuiTextEditor.h"

/*  The IEM number box: a box with a cut corner and a triangle at its left
    edge. Dragging up or down changes the number a unit a pixel (a tenth with
    shift held at the mouse-down); a double-click opens the text editor.
*/
class GuiNumber  : public GuiTextEditor
{
public:
    GuiNumber (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    NumberDrag drag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiNumber)
};
