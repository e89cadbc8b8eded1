#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Sets a panel up as the about panels are: multi-line with word wrap,
    read-only, without scroll bars or caret, in the default font, then shows
    the text.
*/
void setUpAboutPanel (juce::TextEditor& panel, const juce::String& text);

/*  The read-only panel about the plug-in shell: what it is, its version and
    its credits, from the embedded text CreditsVST.
*/
class AboutTarvelin : public juce::TextEditor
{
public:
    AboutTarvelin();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutTarvelin)
};
