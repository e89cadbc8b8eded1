/*
 * Draws a radio's buttons and turns a click into the index of one. GuiRadio handles the click and
 * the painting, and asks its subclass for the mark, the separators and the pointer's position; the
 * horizontal radio answers from its width.
 */
#include "GuiRadioHorizontal.h"
#include "GuiBang.h"

#include <cmath>

GuiRadio::GuiRadio (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
}

void GuiRadio::mouseDown (const juce::MouseEvent& event)
{
    // setValueOriginal keeps a click outside the buttons within the range.
    startEdition();
    // Rounding down makes the whole button count: position 2.6 sends 2.
    setValueOriginal (std::floor (getIndexAt (event)));
    repaint();
    stopEdition();
}

void GuiRadio::paint (juce::Graphics& g)
{
    g.fillAll (gui.getBackgroundColor());
    g.setColour (gui.getForegroundColor());
    g.fillRect (getMarkFor (value));

    g.setColour (juce::Colours::black);
    const auto buttons = (int) maximum + 1;

    for (int i = 1; i < buttons; ++i)
        g.drawLine (getSeparatorAt (i), 1.0f);

    iem::paintBorder (g, getLocalBounds());
    paintIolets (g);
}

//==============================================================================
GuiRadioHorizontal::GuiRadioHorizontal (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiRadio (mouseManagerToUse, guiToUse)
{
}

float GuiRadioHorizontal::getCellSize() const noexcept
{
    // Without the frame's extra pixel: 61 pixels and 4 buttons give cells of 15.
    return (float) (getWidth() - 1) / getNumberOfButtons();
}

juce::Rectangle<float> GuiRadioHorizontal::getMarkFor (float selected) const
{
    const auto cell = getCellSize();
    const auto inset = getMarkInset();
    // With cells of 15 and a height of 16 the inset is 3, so button 2 has its mark at x 33, 10 by
    // 10.
    return { selected * cell + inset, inset, cell + 1.0f - 2.0f * inset, (float) getHeight() - 2.0f * inset };
}

// As long as a button is wide, which is the object's height for square buttons.
juce::Line<float> GuiRadioHorizontal::getSeparatorAt (int index) const
{
    const auto cell = getCellSize();
    const auto x = (float) index * cell + 0.5f;   // on the column of Pd's frame
    return { x, 0.0f, x, cell };
}

float GuiRadioHorizontal::getIndexAt (const juce::MouseEvent& event) const
{
    return getNumberOfButtons() * (float) event.x / (float) getWidth();
}
