#pragma once

#include "PluginEditorObject.h"

/*  A comment of the patch: its text in black, wrapped at the component's
    width. It takes no mouse and is never refreshed by the editor's tick.
*/
class GuiComment  : public PluginEditorObject
{
public:
    GuiComment (TarvelinEditorMouseManager& mouseManager, const pd::Gui& gui);

    /** Draws the comment's text as the patch holds it now. */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiComment)
};
