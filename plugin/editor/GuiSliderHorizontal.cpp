#include "GuiSliderHorizontal.h"
#include "GuiBang.h"

namespace
{
    // The engine's rectangle of a slider has margins along the track: the
    // object's own edge lies this far inside the component.
    constexpr int leadingMargin = 3;
    constexpr int sizeBeyondTrack = 7;
    constexpr float knobThickness = 2.0f;
}

GuiSlider::GuiSlider (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse, int lengthAlongTrack)
    : PluginEditorObject (mouseManagerToUse, guiToUse),
      travel (minimum, maximum, guiToUse.isLogarithmic(), lengthAlongTrack - sizeBeyondTrack)
{
}

void GuiSlider::mouseDown (const juce::MouseEvent& event)
{
    startEdition();
    setValueOriginal (travel.press (getPixelAt (event), value, gui.isSteadyOnClick(), event.mods.isShiftDown()));
    repaint();
}

void GuiSlider::mouseDrag (const juce::MouseEvent& event)
{
    setValueOriginal (travel.drag (getPixelAt (event)));
    repaint();
}

void GuiSlider::mouseUp (const juce::MouseEvent&)
{
    stopEdition();
}

void GuiSlider::paint (juce::Graphics& g)
{
    // Not limited: a value outside the range draws outside the track.
    const auto knob = getKnobAt (travel.getPixel (value));

    g.fillAll (gui.getBackgroundColor());
    g.setColour (gui.getForegroundColor());
    g.drawLine (knob, knobThickness);
    iem::paintBorder (g, getLocalBounds());
}

//==============================================================================
GuiSliderHorizontal::GuiSliderHorizontal (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiSlider (mouseManagerToUse, guiToUse, guiToUse.getBounds().getWidth())
{
}

juce::Line<float> GuiSliderHorizontal::getKnobAt (int pixel) const
{
    const auto x = (float) (leadingMargin + pixel);
    return { x, 2.0f, x, (float) getHeight() - 3.0f };
}

int GuiSliderHorizontal::getPixelAt (const juce::MouseEvent& event) const
{
    return event.x - leadingMargin;
}
