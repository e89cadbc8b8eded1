#pragma once

#include "PluginEditorObject.h"

/*  What both sliders share: a thick line across the track at the value's
    place, a press that jumps to the pointer and a drag that follows it, one
    value per event and linearly over the range. The orientations only say
    where the line lies and which fraction a pointer position means.
*/
class GuiSlider  : public PluginEditorObject
{
public:
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

protected:
    GuiSlider (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    /** The line for a fraction of the range, which may lie outside 0..1. */
    virtual juce::Line<float> getLineAt (float fraction) const = 0;

    /** The fraction of the range at the pointer, not yet limited. */
    virtual float getFractionAt (const juce::MouseEvent& event) const = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSlider)
};

/*  A horizontal slider ("hsl"): the minimum on the left. */
class GuiSliderHorizontal  : public GuiSlider
{
public:
    GuiSliderHorizontal (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    juce::Line<float> getLineAt (float fraction) const override;
    float getFractionAt (const juce::MouseEvent& event) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSliderHorizontal)
};
