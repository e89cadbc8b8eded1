#pragma once

#include "GuiTextEditor.h"

/*  The number atom box. It drags and types as the number box does, within
    its drag limits; a box one character wide is a toggle instead, which
    switches between 0 and 1 on each click.
*/
class GuiAtomNumber  : public GuiTextEditor
{
public:
    GuiAtomNumber (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool isToggle() const;
    void toggle();

    NumberDrag drag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiAtomNumber)
};
