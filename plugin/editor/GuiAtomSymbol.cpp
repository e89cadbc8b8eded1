/*
 * Shows a symbol and sends typed text back through readText and sendText, which a derived box can
 * replace. lastSymbol holds the text last shown, so that update touches the label only on a
 * difference.
 */
#include "GuiAtomSymbol.h"

GuiAtomSymbol::GuiAtomSymbol (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiTextEditor (mouseManagerToUse, guiToUse)
{
    // Reads gui directly: a virtual readText called from this constructor would not reach a
    // derived class.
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
    gui.refresh();
    updateIolets();

    if (edited)
        return;

    const auto symbol = readText();
    if (symbol != lastSymbol)
        showSymbol (symbol);
}

void GuiAtomSymbol::labelTextChanged (juce::Label*)
{
    const auto text = label.getText();
    if (text.isEmpty())
        return;

    sendText (text.toStdString());

    // Shows the new symbol only if the queue was delivered in the meantime;
    // otherwise a later update finds it.
    showSymbol (readText());
}

std::string GuiAtomSymbol::readText() const
{
    return gui.getSymbol();
}

void GuiAtomSymbol::sendText (const std::string& text)
{
    gui.setSymbol (text);
}

void GuiAtomSymbol::showSymbol (const std::string& symbol)
{
    lastSymbol = symbol;
    showText (symbol);
}
