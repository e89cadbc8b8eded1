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

// As the horizontal knob, turned: from the pixel above its place to the two below.
juce::Rectangle<int> GuiSliderVertical::getKnobAt (int pixel) const
{
    return { 0, getHeight() - trailingMargin - pixel - 1, getWidth(), 4 };
}

int GuiSliderVertical::getPixelAt (const juce::MouseEvent& event) const
{
    return getHeight() - trailingMargin - event.y;
}
