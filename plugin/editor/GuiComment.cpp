/*
 * Paints a patch comment as black monospaced text that lets mouse clicks through to what lies
 * behind it.
 */
#include "GuiComment.h"
#include "TarvLookAndFeel.h"

GuiComment::GuiComment (TarvelinEditorMouseManager& mouseManagerToUse, const pd::Gui& guiToUse)
    : PluginEditorObject (mouseManagerToUse, guiToUse)
{
    setInterceptsMouseClicks (false, false);
    // Never refreshed: nothing in the comment follows the patch's values.
    edited = true;
}

void GuiComment::paint (juce::Graphics& g)
{
    const auto fontHeight = gui.getFontSize();

    g.setFont (getMonospacedFont().withHeight ((float) fontHeight));
    g.setColour (juce::Colours::black);
    // The y given is the first line's baseline, hence one font height down.
    g.drawMultiLineText (gui.getText(), 0, fontHeight, getWidth());
}
