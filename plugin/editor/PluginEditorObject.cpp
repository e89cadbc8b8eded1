#include "PluginEditorObject.h"
#include "TarvelinEditorMouseManager.h"

#include <algorithm>

PluginEditorObject::PluginEditorObject (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : gui (guiToUse),
      value (gui.getValue()),
      minimum (gui.getMinimum()),
      maximum (gui.getMaximum()),
      mouseManager (mouseManagerToUse)
{
    setBounds (gui.getBounds());
    setOpaque (false);
}

PluginEditorObject::~PluginEditorObject() = default;

void PluginEditorObject::update()
{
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

void PluginEditorObject::startEdition()
{
    edited = true;
    mouseManager.startEdition();
    value = gui.getValue();
}

void PluginEditorObject::stopEdition()
{
    edited = false;
    mouseManager.stopEdition();
}

void PluginEditorObject::setValueNormalized (float fraction)
{
    const auto x = juce::jlimit (0.0f, 1.0f, fraction);

    sendValue (minimum < maximum ? (maximum - minimum) * x + minimum
                                 : (minimum - maximum) * (1.0f - x) + maximum);
}

float PluginEditorObject::getValueNormalized() const noexcept
{
    return minimum < maximum ? (value - minimum) / (maximum - minimum)
                             : 1.0f - (value - maximum) / (minimum - maximum);
}

void PluginEditorObject::setValueOriginal (float newValue)
{
    sendValue (juce::jlimit (std::min (minimum, maximum), std::max (minimum, maximum), newValue));
}

float PluginEditorObject::getValueOriginal() const noexcept
{
    return value;
}

void PluginEditorObject::sendValue (float newValue)
{
    value = newValue;
    gui.setValue (value);
}
