#include "GuiLabel.h"
#include "TarvLookAndFeel.h"

#include <cmath>

GuiLabel::GuiLabel (const pd::Gui& guiToUse, TarvelinAudioProcessor& processor)
    : gui (guiToUse, processor)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setVisible (false);
    update();
}

void GuiLabel::update()
{
    gui.refresh();
    auto current = gui.getLabel();

    if (current == label)
        return;

    label = std::move (current);

    const auto font = getFont();
    const auto text = juce::String::fromUTF8 (label.text.c_str());
    const auto width = (int) std::ceil (font.getStringWidthFloat (text)) + 1;
    const auto height = (int) std::ceil (font.getHeight());
    const auto top = label.centred ? label.position.y - height / 2 : label.position.y;

    setBounds (label.position.x, top, width, height);
    setVisible (text.isNotEmpty());
    repaint();
}

void GuiLabel::paint (juce::Graphics& g)
{
    g.setFont (getFont());
    g.setColour (label.colour);
    g.drawText (juce::String::fromUTF8 (label.text.c_str()), getLocalBounds(), juce::Justification::centredLeft, false);
}

// Pd gives the em in pixels, as Tk's fonts are sized; a patch may ask for any.
// Bold, Pd's default font weight on Linux and Windows.
juce::Font GuiLabel::getFont() const
{
    constexpr int largest = 512;
    return getMonospacedBoldFont().withPointHeight ((float) juce::jlimit (1, largest, label.fontSize));
}
