#pragma once

#include "PluginEditorObject.h"
#include "SliderTravel.h"

/*  What both sliders share: a knob across the track at the value's place,
    moved as Pure Data moves it (SliderTravel), one value per event. The
    orientations only say where the knob lies and which pixel of the track a
    pointer position means.
*/
class GuiSlider  : public PluginEditorObject
{
public:
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

protected:
    /** The length is the component's along the track, margins included. */
    GuiSlider (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui, int lengthAlongTrack);

private:
    /** The knob at a pixel of the track counted from the minimum; it may lie off the track. */
    virtual juce::Rectangle<int> getKnobAt (int pixel) const = 0;

    /** The pixel of the track under the pointer, not yet limited. */
    virtual int getPixelAt (const juce::MouseEvent& event) const = 0;

    SliderTravel travel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSlider)
};

/*  A horizontal slider ("hsl"): the minimum on the left. */
class GuiSliderHorizontal  : public GuiSlider
{
public:
    GuiSliderHorizontal (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    juce::Rectangle<int> getKnobAt (int pixel) const override;
    int getPixelAt (const juce::MouseEvent& event) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiSliderHorizontal)
};
