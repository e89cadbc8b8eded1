#pragma once

#include "GuiAtomSymbol.h"

/*  The list box: it shows the object's list as Pd writes it, and a
    double-click opens the text editor whose committed words go to the object
    as one list, the numbers as floats and the other words as symbols.
*/
class GuiAtomList  : public GuiAtomSymbol
{
public:
    GuiAtomList (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** The words of a text as the atoms of a list. */
    static std::vector<pd::Atom> parseList (const std::string& text);

private:
    std::string readText() const override;
    void sendText (const std::string& text) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiAtomList)
};
