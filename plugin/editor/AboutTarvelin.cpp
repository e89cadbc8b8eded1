/*
 * Gives text panels their shared read-only setup and fills the credits panel through it.
 */
#include "AboutTarvelin.h"
#include "TarvLookAndFeel.h"

#include "BinaryData.h"

void setUpAboutPanel (juce::TextEditor& panel, const juce::String& text)
{
    panel.setMultiLine (true, true);
    panel.setReadOnly (true);
    panel.setScrollbarsShown (false);
    panel.setCaretVisible (false);
    // setFont applies to text added afterwards, so it must come before setText.
    panel.setFont (getMonospacedFont());
    panel.setText (text, false);
}

//==============================================================================
AboutTarvelin::AboutTarvelin()
{
    setUpAboutPanel (*this, juce::String::fromUTF8 (BinaryData::CreditsVST, BinaryData::CreditsVSTSize));
}
