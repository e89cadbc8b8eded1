/*
 * Routes each mouse event to one of two behaviours, as isToggle answers at that moment: switching
 * between 0 and 1, or dragging and typing a number. A toggle's edition starts on mouse down and
 * stops on mouse up.
 */
#include "GuiAtomNumber.h"

#include <limits>

GuiAtomNumber::GuiAtomNumber (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiTextEditor (mouseManagerToUse, guiToUse)
{
}

void GuiAtomNumber::mouseDown (const juce::MouseEvent& e)
{
    if (isToggle())
        toggle();
    else
        pressNumber (e, drag);
}

void GuiAtomNumber::mouseDrag (const juce::MouseEvent& e)
{
    if (! isToggle())
        dragNumber (e, drag);
}

void GuiAtomNumber::mouseUp (const juce::MouseEvent&)
{
    if (isToggle())
        stopEdition();
    else
        releaseNumber();
}

void GuiAtomNumber::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isToggle())
        openEditor();
}

void GuiAtomNumber::paint (juce::Graphics& g)
{
    fillBox (g);
    strokeBox (g);
}

bool GuiAtomNumber::isToggle() const
{
    // The object model gives one step to a box one character wide, none to others.
    return gui.getNumberOfSteps() != 0;
}

void GuiAtomNumber::toggle()
{
    startEdition();
    // Any value above the epsilon goes to 0, so 5 does too; zero and negative values go to 1.
    setValueOriginal (value <= std::numeric_limits<float>::epsilon() ? 1.0f : 0.0f);
    showValue();
}
