#include "GuiSliderVertical.h"

namespace
{
    // The engine's rectangle of a slider has margins along the track: the
    // object's lower edge lies this far above the component's.
    constexpr int trailingMargin = 4;
}

GuiSliderVertical::GuiSliderVertical (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiSlider (mouseManagerToUse, guiToUse, guiToUse.getBounds().getHeight())
{
}

juce::Line<float> GuiSliderVertical::getKnobAt (int pixel) const
{
    const auto y = (float) (getHeight() - trailingMargin - pixel);
    return { 2.0f, y, (float) getWidth() - 3.0f, y };
}

int GuiSliderVertical::getPixelAt (const juce::MouseEvent& event) const
{
    return getHeight() - trailingMargin - event.y;
}
