#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

class TarvelinAudioProcessor;

/*  Serves the file panels that the patch asks for: shows a file dialog for
    each request and sends the chosen file's path to the receiver of the
    request's kind ("openpanel" or "savepanel"), as the selector of a message
    without atoms. A cancelled dialog sends nothing.
*/
class TarvelinEditorPanelManager
{
public:
    /** Shows a file dialog at a starting place (maybe none) with JUCE's file
        browser flags, and returns the chosen file, or no file when cancelled.
    */
    using FileDialog = std::function<juce::File (const juce::File& start, int flags)>;

    /** The dialogs are the operating system's, unless a test gives its own. */
    explicit TarvelinEditorPanelManager (TarvelinAudioProcessor& processor,
                                         FileDialog fileDialogToUse = showNativeDialog);

    /** Serves every waiting request, one dialog after the other. */
    void processRequests();

    /** The native dialog, run modally; cancelled at once when there is no screen to show it on. */
    static juce::File showNativeDialog (const juce::File& start, int flags);

private:
    void serve (const std::string& kind, const std::string& location);

    TarvelinAudioProcessor& processor;
    const FileDialog fileDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorPanelManager)
};
