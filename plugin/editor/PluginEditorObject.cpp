/*
 * Builds the component that matches an object's type and gives all of them a shared way to read
 * and send values. Two flows meet in the value member: update copies the published value into it,
 * and sendValue overwrites it with the user's. The edited flag keeps the first from undoing the
 * second, so a subclass sends its values between startEdition and stopEdition. Repainting after a
 * send is left to the caller.
 */
#include "PluginEditorObject.h"
#include "GuiAtomList.h"
#include "GuiAtomNumber.h"
#include "GuiAtomSymbol.h"
#include "GuiBang.h"
#include "GuiComment.h"
#include "GuiGraph.h"
#include "GuiNumber.h"
#include "GuiPanel.h"
#include "GuiRadioHorizontal.h"
#include "GuiRadioVertical.h"
#include "GuiSliderHorizontal.h"
#include "GuiSliderVertical.h"
#include "GuiToggle.h"
#include "GuiVuMeter.h"
#include "TarvelinEditorMouseManager.h"

#include <algorithm>

// Members are initialised in the order the header declares them. The handle must stay first, as
// the value, the range and the iolets are read through it.
PluginEditorObject::PluginEditorObject (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : gui (guiToUse, mouseManagerToUse.getProcessor()),
      value (gui.getValue()),
      minimum (gui.getMinimum()),
      maximum (gui.getMaximum()),
      mouseManager (mouseManagerToUse),
      iolets (gui.getIolets())
{
    // Set here so that a subclass's constructor can already read its size, as GuiVuMeter does
    // before widening itself for the scale.
    setBounds (gui.getBounds());
    setOpaque (false);
}

PluginEditorObject::~PluginEditorObject() = default;

std::unique_ptr<PluginEditorObject> PluginEditorObject::createTyped (TarvelinEditorMouseManager& mouseManager,
                                                                     const pd::Gui& gui)
{
    using Type = pd::Gui::Type;

    // There is no default label, so a compiler that checks enum switches can report a type that
    // was left out.
    switch (gui.getType())
    {
        case Type::SliderHorizontal:  return std::make_unique<GuiSliderHorizontal> (mouseManager, gui);
        case Type::SliderVertical:    return std::make_unique<GuiSliderVertical> (mouseManager, gui);
        case Type::Toggle:            return std::make_unique<GuiToggle> (mouseManager, gui);
        case Type::Number:            return std::make_unique<GuiNumber> (mouseManager, gui);
        case Type::RadioHorizontal:   return std::make_unique<GuiRadioHorizontal> (mouseManager, gui);
        case Type::RadioVertical:     return std::make_unique<GuiRadioVertical> (mouseManager, gui);
        case Type::Bang:              return std::make_unique<GuiBang> (mouseManager, gui);
        case Type::Panel:             return std::make_unique<GuiPanel> (mouseManager, gui);
        case Type::Comment:           return std::make_unique<GuiComment> (mouseManager, gui);
        case Type::AtomNumber:        return std::make_unique<GuiAtomNumber> (mouseManager, gui);
        case Type::AtomSymbol:        return std::make_unique<GuiAtomSymbol> (mouseManager, gui);
        case Type::Graph:             return std::make_unique<GuiGraph> (mouseManager, gui);
        case Type::AtomList:          return std::make_unique<GuiAtomList> (mouseManager, gui);
        case Type::VuMeter:           return std::make_unique<GuiVuMeter> (mouseManager, gui);
        case Type::Invalid:           break;
    }

    return std::make_unique<PluginEditorObject> (mouseManager, gui);
}

void PluginEditorObject::update()
{
    // The refresh comes first because both comparisons below read what it brings in. Iolets are
    // followed even during an edition; only the value is held back.
    gui.refresh();
    updateIolets();

    if (edited)
        return;

    const auto current = gui.getValue();

    // A value that is not a number differs from everything, itself included.
    if (current != value)
    {
        value = current;
        repaint();
    }
}

void PluginEditorObject::updateIolets()
{
    if (const auto current = gui.getIolets(); current != iolets)
    {
        iolets = current;
        repaint();
    }
}

// Tk's filled rectangles of Pd's 7 by 2 pixels, outline included: 8 by 3,
// over the frame's corner.
void PluginEditorObject::paintIolets (juce::Graphics& g) const
{
    constexpr int width = 8, height = 3;
    g.setColour (juce::Colours::black);

    if (iolets.inlet)
        g.fillRect (0, 0, width, height);

    // In a component 20 high the outlet covers rows 17 to 19.
    if (iolets.outlet)
        g.fillRect (0, getHeight() - height, width, height);
}

void PluginEditorObject::startEdition()
{
    // Raised before anything else, so update leaves the value alone from here on. The value is
    // read after the refresh, so the edition starts from the newest published value, not from the
    // one last drawn.
    edited = true;
    mouseManager.startEdition();
    gui.refresh();
    value = gui.getValue();
}

void PluginEditorObject::stopEdition()
{
    // From the next update on, the object's own value is shown again, even if it differs from the
    // last one sent.
    edited = false;
    mouseManager.stopEdition();
}

void PluginEditorObject::setValueNormalized (float fraction)
{
    const auto x = juce::jlimit (0.0f, 1.0f, fraction);

    // A range may run downwards: from 10 to 0, a fraction of 0.25 gives 10 * 0.75 + 0 = 7.5, and a
    // fraction of 0 gives the minimum, 10. Equal ends send that one value.
    sendValue (minimum < maximum ? (maximum - minimum) * x + minimum
                                 : (minimum - maximum) * (1.0f - x) + maximum);
}

float PluginEditorObject::getValueNormalized() const noexcept
{
    // Undoes setValueNormalized: in a range from 10 to 0, the value 7.5 gives 1 - 7.5 / 10 = 0.25.
    return minimum < maximum ? (value - minimum) / (maximum - minimum)
                             : 1.0f - (value - maximum) / (minimum - maximum);
}

void PluginEditorObject::setValueOriginal (float newValue)
{
    // The ends are sorted first, as jlimit needs its lower limit before its upper one and the
    // range may be reversed.
    sendValue (juce::jlimit (std::min (minimum, maximum), std::max (minimum, maximum), newValue));
}

float PluginEditorObject::getValueOriginal() const noexcept
{
    return value;
}

void PluginEditorObject::sendValue (float newValue)
{
    // Kept at once, so drawing and getValueOriginal follow the user without waiting for the engine
    // to publish the value.
    value = newValue;
    gui.setValue (value);
}
