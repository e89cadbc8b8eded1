#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "PublishedGui.h"

/*  The label of one GUI object, drawn where the patch places it, outside the
    object's own area if need be, in the monospaced bold font at the label's size.
    Clicks pass through it. update follows the patch's changes of the text,
    place, size and colour.
*/
class GuiLabel  : public juce::Component
{
public:
    GuiLabel (const pd::Gui& gui, TarvelinAudioProcessor& processor);

    /** Called on every editor tick: takes a changed label and repaints. */
    void update();

    void paint (juce::Graphics& g) override;

private:
    juce::Font getFont() const;

    PublishedGui gui;
    pd::Gui::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiLabel)
};
