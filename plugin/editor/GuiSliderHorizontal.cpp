#include "GuiSliderHorizontal.h"
#include "GuiBang.h"

namespace
{
    // The engine's rectangle of a slider has margins along the track: the
    // object's own edge lies this far inside the component.
    constexpr int leadingMargin = 3;
    constexpr int sizeBeyondTrack = 7;

    // Pd's knob is a rectangle of no width with a 3-pixel outline: Tk fills
    // the pixel before its place and the two after, across the whole object.
    constexpr int knobThickness = 4;
}

GuiSlider::GuiSlider (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse, int lengthAlongTrack)
    : PluginEditorObject (mouseManagerToUse, guiToUse),
      travel (minimum, maximum, gui.isLogarithmic(), lengthAlongTrack - sizeBeyondTrack)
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
    g.fillRect (knob);
    iem::paintBorder (g, getLocalBounds());
    paintIolets (g);
}

//==============================================================================
GuiSliderHorizontal::GuiSliderHorizontal (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : GuiSlider (mouseManagerToUse, guiToUse, guiToUse.getBounds().getWidth())
{
}

juce::Rectangle<int> GuiSliderHorizontal::getKnobAt (int pixel) const
{
    return { leadingMargin + pixel - 1, 0, knobThickness, getHeight() };
}

int GuiSliderHorizontal::getPixelAt (const juce::MouseEvent& event) const
{
    return event.x - leadingMargin;
}
