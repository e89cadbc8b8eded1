/*
 * Stacks the shared radio's buttons from top to bottom, supplying the geometry that GuiRadio's
 * click and paint code asks for.
 */
#pragma once

#include "GuiRadioHorizontal.h"

/*  A vertical radio ("vradio"). */
class GuiRadioVertical  : public GuiRadio
{
public:
    GuiRadioVertical (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    /* Divides the height, less one pixel, by the number of buttons. */
    float getCellSize() const noexcept;
    juce::Rectangle<float> getMarkFor (float selected) const override;
    juce::Line<float> getSeparatorAt (int index) const override;
    float getIndexAt (const juce::MouseEvent& event) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiRadioVertical)
};
