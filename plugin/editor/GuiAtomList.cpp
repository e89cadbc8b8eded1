/*
 * Shows the object's list as text and turns typed text into atoms, leaving editing and updates to
 * the base class.
 */
#include "GuiAtomList.h"

#include <cstdlib>
#include <sstream>

GuiAtomList::GuiAtomList (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiAtomSymbol (mouseManagerToUse, guiToUse)
{
    showSymbol (readText());
}

std::vector<pd::Atom> GuiAtomList::parseList (const std::string& text)
{
    std::vector<pd::Atom> list;
    std::istringstream words (text);
    std::string word;

    // A word that is a number as a whole is a float, as Pd reads it.
    while (words >> word)
    {
        char* end = nullptr;
        const auto number = std::strtof (word.c_str(), &end);

        // strtof must reach the end of the word: "1 2a" gives the float 1 and the symbol 2a.
        if (end != word.c_str() && *end == '\0')
            list.emplace_back (number);
        else
            list.emplace_back (word);
    }

    return list;
}

std::string GuiAtomList::readText() const
{
    return gui.getSymbol();
}

void GuiAtomList::sendText (const std::string& text)
{
    gui.setList (parseList (text));
}
