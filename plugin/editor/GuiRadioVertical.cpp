#include "GuiRadioVertical.h"

GuiRadioVertical::GuiRadioVertical (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiRadio (mouseManagerToUse, guiToUse)
{
}

float GuiRadioVertical::getCellSize() const noexcept
{
    return (float) getHeight() / getNumberOfButtons();
}

juce::Rectangle<float> GuiRadioVertical::getMarkFor (float selected) const
{
    const auto cell = getCellSize();
    return { 3.0f, selected * cell + 3.0f, (float) getWidth() - 6.0f, cell - 6.0f };
}

// As long as a button is high, which is the object's width for square buttons.
juce::Line<float> GuiRadioVertical::getSeparatorAt (int index) const
{
    const auto cell = getCellSize();
    const auto y = (float) index * cell;
    return { 0.0f, y, cell, y };
}

float GuiRadioVertical::getIndexAt (const juce::MouseEvent& event) const
{
    return (float) event.y * getNumberOfButtons() / (float) getHeight();
}
