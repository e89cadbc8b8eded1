/*
 * Makes the module's two embedded fonts and the look and feel that uses the regular one for menus
 * and tabs. The constructor lays a table of colours over those inherited from LookAndFeel_V4, and
 * the drawing methods read colours back through JUCE's lookup, so a colour set on a component
 * itself still wins. Fonts and the shared instance are function-local statics, each built at its
 * first request. Tab drawing goes from fill to edges to text, since the text step may rotate the
 * graphics context.
 */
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
    // The alpha 0x7f is 127 of 255, just under half, so what lies behind shows through.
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

    juce::Font makeFont (const void* data, int size)
    {
        // The typeface is created from bytes in memory, so nothing has to be installed on the
        // machine. A font made from a typeface alone starts at JUCE's default height, hence the
        // explicit one.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        return juce::Font (typeface).withHeight (defaultFontHeight);
    }
}

//==============================================================================
juce::Font getMonospacedFont()
{
    // Built from the font data once: every user shares its typeface.
    static const juce::Font font = makeFont (BinaryData::DejaVuSansMono_ttf, BinaryData::DejaVuSansMono_ttfSize);
    return font;
}

juce::Font getMonospacedBoldFont()
{
    // A static of its own: the bold typeface is not created until something asks for it.
    static const juce::Font font = makeFont (BinaryData::DejaVuSansMonoBold_ttf, BinaryData::DejaVuSansMonoBold_ttfSize);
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
    // withHeight returns a changed copy, so the shared font keeps its height of 12 for other
    // callers.
    return getMonospacedFont().withHeight (popupMenuFontHeight);
}

juce::Font TarvLookAndFeel::getTabButtonFont (juce::TabBarButton&, float height)
{
    return getMonospacedFont().withHeight (height);
}

void TarvLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    using Bar = juce::TabbedButtonBar;
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto background = button.getTabBackgroundColour();

    // Flat: the front tab in its colour, the others a little darker, outlined
    // on every side but the one towards the content.
    auto area = button.getActiveArea();
    g.setColour (button.getToggleState() ? background : background.darker (0.1f));
    g.fillRect (area);
    g.setColour (button.findColour (Bar::tabOutlineColourId));

    // Each call cuts its strip off the area, so later edges are shorter and no corner is filled
    // twice. A tab of 80 by 24 in a bar at the top gets an 80 by 1 top edge, no bottom edge, then
    // left and right edges of 1 by 23.
    if (orientation != Bar::TabsAtBottom)  g.fillRect (area.removeFromTop (1));
    if (orientation != Bar::TabsAtTop)     g.fillRect (area.removeFromBottom (1));
    if (orientation != Bar::TabsAtRight)   g.fillRect (area.removeFromLeft (1));
    if (orientation != Bar::TabsAtLeft)    g.fillRect (area.removeFromRight (1));

    // The alpha affects the fallback text colour alone: 0.3 when disabled, 1.0 under the mouse,
    // otherwise 0.8. A text colour set on the button or in this look and feel is used as it is.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    const auto textColourId = button.isFrontTab() ? Bar::frontTextColourId : Bar::tabTextColourId;
    g.setColour (button.isColourSpecified (textColourId) || isColourSpecified (textColourId)
                     ? button.findColour (textColourId)
                     : background.contrasting().withMultipliedAlpha (alpha));

    // JUCE's own tab lays its text out in a sans-serif font of its choosing,
    // whatever getTabButtonFont says; here the text is in the module's font.
    const auto textArea = button.getTextArea().toFloat();
    // Length runs along the text and depth across it; for a bar at the side they are the area's
    // height and width.
    auto length = textArea.getWidth(), depth = textArea.getHeight();
    auto transform = juce::AffineTransform::translation (textArea.getX(), textArea.getY());

    if (orientation == Bar::TabsAtLeft || orientation == Bar::TabsAtRight)
    {
        std::swap (length, depth);
        // The text is laid out from the origin, turned a quarter, then moved to a corner. For an
        // area of 24 by 80 at (0, 0), length is 80 and depth 24. On the left the far corner (80,
        // 24) turns to (24, -80) and moves down by 80 to (24, 0), so the text reads upwards; on
        // the right it ends at (0, 80) and reads downwards.
        transform = orientation == Bar::TabsAtLeft
                      ? juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (textArea.getX(), textArea.getBottom())
                      : juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi).translated (textArea.getRight(), textArea.getY());
    }

    // The transform stays on the context for whatever is drawn next, so the fill and the edges,
    // which use the button's own coordinates, have to come before it.
    g.addTransform (transform);
    g.setFont (getTabButtonFont (button, depth * 0.5f));
    g.drawText (button.getButtonText().trim(), juce::Rectangle<float> (length, depth), juce::Justification::centred, true);
}
