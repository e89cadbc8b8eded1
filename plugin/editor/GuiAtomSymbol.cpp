#include "GuiAtomSymbol.h"

GuiAtomSymbol::GuiAtomSymbol (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiTextEditor (mouseManagerToUse, guiToUse)
{
    showSymbol (gui.getSymbol());
}

void GuiAtomSymbol::mouseDoubleClick (const juce::MouseEvent&)
{
    openEditor();
}

void GuiAtomSymbol::paint (juce::Graphics& g)
{
    fillBox (g);
    strokeBox (g);
}

void GuiAtomSymbol::update()
{
    if (edited)
        return;

    gui.refresh();
    const auto symbol = gui.getSymbol();
    if (symbol != lastSymbol)
        showSymbol (symbol);
}

void GuiAtomSymbol::labelTextChanged (juce::Label*)
{
    const auto text = label.getText();
    if (text.isEmpty())
        return;

    gui.setSymbol (text.toStdString());

    // Shows the new symbol only if the queue was delivered in the meantime;
    // otherwise a later update finds it.
    showSymbol (gui.getSymbol());
}

void GuiAtomSymbol::showSymbol (const std::string& symbol)
{
    lastSymbol = symbol;
    showText (symbol);
}
