#pragma once

#include "GuiTextEditor.h"

#include <string>

/*  The symbol atom box: it shows the object's symbol, and a double-click
    opens the text editor whose committed text goes to the object as one
    symbol, spaces and all. A single click does nothing.
*/
class GuiAtomSymbol  : public GuiTextEditor
{
public:
    GuiAtomSymbol (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Shows the object's changed symbol, unless edited. */
    void update() override;

    /** Sends the committed text as a symbol; an empty text sends nothing. */
    void labelTextChanged (juce::Label*) override;

protected:
    void showSymbol (const std::string& symbol);

private:
    /** The text the box shows of its object: the symbol. */
    virtual std::string readText() const;
    /** Sends a committed text: as one symbol. */
    virtual void sendText (const std::string& text);

    std::string lastSymbol;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiAtomSymbol)
};
