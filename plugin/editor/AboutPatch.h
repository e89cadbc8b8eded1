#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TarvelinEnvironment;

/*  The read-only panel about the loaded patch: the documentation that the
    configuration's "description" gives, either as a short text or as the name
    of a file beside the patch.
*/
class AboutPatch : public juce::TextEditor
{
public:
    /** Shows the module's text. */
    AboutPatch();

    /** Shows the given text. */
    explicit AboutPatch (const juce::String& text);

    /** The text for a plug-in: a warning for the bare shell; else the content
        of the file that the description names in the patch directory, or the
        description itself when no such file exists; else a note that there is
        no documentation.
    */
    static juce::String makeText (const TarvelinEnvironment& environment);

    /** The text of the running module, made on first use and kept, so that
        later panels don't read the description file again.
    */
    static const juce::String& getModuleText();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPatch)
};
