/*
 * Routes the mouse to the number methods of GuiTextEditor, with drag keeping the starting value
 * and shift state between press and drag.
 */
#include "GuiNumber.h"

GuiNumber::GuiNumber (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiTextEditor (mouseManagerToUse, guiToUse)
{
    // The left half-height square is the triangle's.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Replaces the bounds the base constructor set: a 60 by 20 box puts the label at 10, 50 wide.
    label.setBounds ((int) (h * 0.5f), 0, (int) (w - h * 0.5f), (int) h);
}

void GuiNumber::mouseDown (const juce::MouseEvent& e)         { pressNumber (e, drag); }
void GuiNumber::mouseDrag (const juce::MouseEvent& e)         { dragNumber (e, drag); }
void GuiNumber::mouseUp (const juce::MouseEvent&)             { releaseNumber(); }
void GuiNumber::mouseDoubleClick (const juce::MouseEvent&)    { openEditor(); }

void GuiNumber::paint (juce::Graphics& g)
{
    fillBox (g);

    const auto h = (float) getHeight();
    const auto tip = h * 0.5f;
    g.setColour (gui.getForegroundColor());
    g.drawLine (0.0f, 0.0f, tip, tip, 1.0f);
    g.drawLine (0.0f, h, tip, tip, 1.0f);

    // Drawn last, over the ends of the triangle's lines.
    strokeBox (g);
}
