#pragma once

#include "PluginEditorObject.h"

#include <cmath>

/*  What both radios share: a mark on the selected button, separators
    between the buttons, and a click that sends the index of the button
    under the pointer. The orientations only say which way the buttons are
    laid out; button 0 is on the left or at the top.
*/
class GuiRadio  : public PluginEditorObject
{
public:
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

protected:
    GuiRadio (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** The range ends at the number of buttons minus 1. */
    float getNumberOfButtons() const noexcept  { return maximum + 1.0f; }

    /** Pd's margin around the mark: a quarter of the square button's side, in
        whole pixels (the component is a pixel larger than the object, for its
        frame).
    */
    float getMarkInset() const noexcept  { return std::floor ((float) (juce::jmin (getWidth(), getHeight()) - 1) / 4.0f); }

private:
    /** The mark for a value, outside the buttons for a value out of range. */
    virtual juce::Rectangle<float> getMarkFor (float selected) const = 0;

    /** The line before button index, from 1 to the number of buttons minus 1. */
    virtual juce::Line<float> getSeparatorAt (int index) const = 0;

    /** The button position under the pointer, not yet rounded down or limited. */
    virtual float getIndexAt (const juce::MouseEvent& event) const = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiRadio)
};

/*  A horizontal radio ("hradio"). */
class GuiRadioHorizontal  : public GuiRadio
{
public:
    GuiRadioHorizontal (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

private:
    float getCellSize() const noexcept;
    juce::Rectangle<float> getMarkFor (float selected) const override;
    juce::Line<float> getSeparatorAt (int index) const override;
    float getIndexAt (const juce::MouseEvent& event) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiRadioHorizontal)
};
