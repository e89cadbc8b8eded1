/*
 * Draws the toggle from the value held in the base class and turns a click into one complete
 * edition: start, send the opposite state, repaint, stop.
 */
#include "GuiToggle.h"
#include "GuiBang.h"

GuiToggle::GuiToggle (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
}

void GuiToggle::mouseDown (const juce::MouseEvent&)
{
    // startEdition takes the object's value, so the click flips what the patch holds.
    startEdition();
    sendValue (value != 0.0f ? 0.0f : gui.getNonZeroValue());
    repaint();
    stopEdition();
}

void GuiToggle::paint (juce::Graphics& g)
{
    g.fillAll (gui.getBackgroundColor());

    if (value != 0.0f)
    {
        // The width sets both ends of the cross: 15 pixels give strokes between 2 and 13 on either
        // axis.
        const auto end = (float) getWidth() - 2.0f;

        g.setColour (gui.getForegroundColor());
        g.drawLine (2.0f, 2.0f, end, end, 1.0f);
        g.drawLine (end, 2.0f, 2.0f, end, 1.0f);
    }

    iem::paintBorder (g, getLocalBounds());
    paintIolets (g);
}
