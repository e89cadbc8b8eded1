#include "TarvLookAndFeel.h"

#include "BinaryData.h"

#include <utility>

namespace
{
    constexpr float defaultFontHeight = 12.0f;
    constexpr float popupMenuFontHeight = 13.0f;

    const juce::Colour black { 0xff000000 };
    const juce::Colour grey { 0xff808080 };
    const juce::Colour lightGrey { 0xffd3d3d3 };
    const juce::Colour halfBlack { 0x7f000000 };
    const juce::Colour transparent { 0x00000000 };

    // Set in this order over the inherited ones.
    const std::pair<int, juce::Colour> colourTable[]
    {
        { juce::PopupMenu::backgroundColourId,             black },
        { juce::PopupMenu::highlightedBackgroundColourId,  grey },
        { juce::PopupMenu::textColourId,                   grey },
        { juce::PopupMenu::highlightedTextColourId,        black },
        { juce::TextEditor::backgroundColourId,            lightGrey },
        { juce::TextEditor::outlineColourId,               transparent },
        { juce::TextEditor::shadowColourId,                transparent },
        { juce::TextEditor::textColourId,                  halfBlack },
        { juce::TextEditor::highlightColourId,             halfBlack },
        { juce::TextEditor::highlightedTextColourId,       black },
        { juce::ScrollBar::thumbColourId,                  halfBlack },
        { juce::ScrollBar::trackColourId,                  transparent },
        { juce::ScrollBar::backgroundColourId,             lightGrey },
        { juce::Label::textColourId,                       black },
        { juce::Label::backgroundColourId,                 transparent },
        { juce::Label::outlineColourId,                    transparent },
        { juce::Label::textWhenEditingColourId,            black },
        { juce::Label::backgroundWhenEditingColourId,      transparent },
        { juce::Label::outlineWhenEditingColourId,         transparent },
        { juce::CaretComponent::caretColourId,             black }
    };

    juce::Font makeMonospacedFont()
    {
        const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::DejaVuSansMono_ttf,
                                                                       (size_t) BinaryData::DejaVuSansMono_ttfSize);
        return juce::Font (typeface).withHeight (defaultFontHeight);
    }
}

//==============================================================================
juce::Font getMonospacedFont()
{
    // Built from the font data once: every user shares its typeface.
    static const juce::Font font = makeMonospacedFont();
    return font;
}

//==============================================================================
TarvLookAndFeel::TarvLookAndFeel()
{
    for (const auto& [colourId, colour] : colourTable)
        setColour (colourId, colour);
}

TarvLookAndFeel& TarvLookAndFeel::getInstance()
{
    static TarvLookAndFeel instance;
    return instance;
}

void TarvLookAndFeel::drawPopupMenuBackground (juce::Graphics&, int, int)
{
}

juce::Font TarvLookAndFeel::getPopupMenuFont()
{
    return getMonospacedFont().withHeight (popupMenuFontHeight);
}

juce::Font TarvLookAndFeel::getTabButtonFont (juce::TabBarButton&, float height)
{
    return getMonospacedFont().withHeight (height);
}
