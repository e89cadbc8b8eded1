#pragma once

#include "PluginEditorObject.h"

/*  A toggle ("tgl"): a cross while the value is not zero; a click sends 0
    when the object is on, else its nonzero value, as in Pure Data.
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
