#include "GuiSliderHorizontal.h"
#include "GuiBang.h"

GuiSlider::GuiSlider (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
}

void GuiSlider::mouseDown (const juce::MouseEvent& event)
{
    startEdition();
    mouseDrag (event);
}

void GuiSlider::mouseDrag (const juce::MouseEvent& event)
{
    setValueNormalized (getFractionAt (event));
    repaint();
}

void GuiSlider::mouseUp (const juce::MouseEvent&)
{
    stopEdition();
}

void GuiSlider::paint (juce::Graphics& g)
{
    // Not limited: a value outside the range draws outside the track.
    const auto line = getLineAt (getValueNormalized());

    g.fillAll (gui.getBackgroundColor());
    g.setColour (gui.getForegroundColor());
    g.drawLine (line, 3.0f);
    iem::paintBorder (g, getLocalBounds());
}

//==============================================================================
GuiSliderHorizontal::GuiSliderHorizontal (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiSlider (mouseManagerToUse, guiToUse)
{
}

juce::Line<float> GuiSliderHorizontal::getLineAt (float fraction) const
{
    const auto x = ((float) getWidth() - 6.0f) * fraction + 3.0f;
    return { x, 1.5f, x, (float) getHeight() - 2.0f + 0.5f };
}

float GuiSliderHorizontal::getFractionAt (const juce::MouseEvent& event) const
{
    return ((float) event.x - 2.0f) / ((float) getWidth() - 4.0f);
}
