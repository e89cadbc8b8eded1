#pragma once

#include "PluginEditorObject.h"

/*  A toggle ("tgl"): a cross while the value is on; a click sends the
    complement of the object's value within 0..1.
*/
class GuiToggle  : public PluginEditorObject
{
public:
    GuiToggle (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiToggle)
};
