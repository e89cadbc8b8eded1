#pragma once

#include "GuiSliderHorizontal.h"

/*  A vertical slider ("vsl"): the maximum at the top. */
class GuiSliderVertical  : public GuiSlider
{
public:
    GuiSliderVertical (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    juce::Rectangle<int> getKnobAt (int pixel) const override;
    int getPixelAt (const juce::MouseEvent& event) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSliderVertical)
};
