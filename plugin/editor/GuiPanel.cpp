#include "GuiPanel.h"

GuiPanel::GuiPanel (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
    setInterceptsMouseClicks (false, false);

    // Stays in an edition that was never announced, so update never refreshes it.
    edited = true;
}

void GuiPanel::paint (juce::Graphics& g)
{
    g.fillAll (gui.getBackgroundColor());
}
