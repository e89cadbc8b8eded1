#pragma once

#include "PluginEditorObject.h"

/*  A canvas ("cnv"): its visible area filled with its background colour. It
    covers the objects drawn before it but lets their clicks through, and it
    never changes after construction.
*/
class GuiPanel  : public PluginEditorObject
{
public:
    GuiPanel (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiPanel)
};
