#include "GuiRadioVertical.h"

GuiRadioVertical::GuiRadioVertical (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiRadio (mouseManagerToUse, guiToUse)
{
}

float GuiRadioVertical::getCellSize() const noexcept
{
    return (float) (getHeight() - 1) / getNumberOfButtons();
}

juce::Rectangle<float> GuiRadioVertical::getMarkFor (float selected) const
{
    const auto cell = getCellSize();
    const auto inset = getMarkInset();
    return { inset, selected * cell + inset, (float) getWidth() - 2.0f * inset, cell + 1.0f - 2.0f * inset };
}

// As long as a button is high, which is the object's width for square buttons.
juce::Line<float> GuiRadioVertical::getSeparatorAt (int index) const
{
    const auto cell = getCellSize();
    const auto y = (float) index * cell + 0.5f;   // on the row of Pd's frame
    return { 0.0f, y, cell, y };
}

float GuiRadioVertical::getIndexAt (const juce::MouseEvent& event) const
{
    return (float) event.y * getNumberOfButtons() / (float) getHeight();
}
