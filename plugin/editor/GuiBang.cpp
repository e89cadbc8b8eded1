#include "GuiBang.h"

#include <limits>

namespace iem
{

void paintBorder (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colours::black);
    g.drawRect (area.toFloat(), 1.0f);
}

bool isOn (float value) noexcept
{
    return value > std::numeric_limits<float>::epsilon();
}

} // namespace iem

GuiBang::GuiBang (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
}

void GuiBang::mouseDown (const juce::MouseEvent&)
{
    // The whole edition is the click: the object flashes on its own clock.
    startEdition();
    setValueOriginal (1.0f);
    repaint();
    stopEdition();
}

void GuiBang::mouseUp (const juce::MouseEvent&)
{
    if (iem::isOn (value))
        repaint();
}

void GuiBang::paint (juce::Graphics& g)
{
    // The object is square in the patch: both sizes come from the width.
    const auto size = (float) getWidth() - 2.0f;
    const juce::Rectangle<float> disc (1.0f, 1.0f, size, size);

    g.fillAll (gui.getBackgroundColor());

    if (iem::isOn (value))
    {
        g.setColour (gui.getForegroundColor());
        g.fillEllipse (disc);
    }

    g.setColour (juce::Colours::black);
    g.drawEllipse (disc, 1.0f);
    iem::paintBorder (g, getLocalBounds());
    paintIolets (g);
}
