#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The floating window of the console and the about panels. It is made off
    the screen and its close button only takes it off the screen again: the
    editor's button owns it and gives it new content at each opening.
*/
class TarvelinEditorWindow  : public juce::DocumentWindow
{
public:
    TarvelinEditorWindow();

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorWindow)
};
