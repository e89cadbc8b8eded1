#include "GuiSliderVertical.h"

GuiSliderVertical::GuiSliderVertical (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiSlider (mouseManagerToUse, guiToUse)
{
}

juce::Line<float> GuiSliderVertical::getLineAt (float fraction) const
{
    const auto y = ((float) getHeight() - 6.0f) * (1.0f - fraction) + 3.0f;
    return { 1.5f, y, (float) getWidth() - 2.0f + 0.5f, y };
}

float GuiSliderVertical::getFractionAt (const juce::MouseEvent& event) const
{
    return ((float) (getHeight() - event.y) - 2.0f) / ((float) getHeight() - 4.0f);
}
