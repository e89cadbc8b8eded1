#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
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
    ~TarvelinEditorPanelManager();

    /** Serves every waiting request, one dialog after the other. While a
        dialog is open, further calls (from timers the dialog's loop runs)
        leave the requests waiting.
    */
    void processRequests();

    /** The native dialog, run modally; cancelled at once when there is no screen to show it on. */
    static juce::File showNativeDialog (const juce::File& start, int flags);

private:
    TarvelinAudioProcessor& processor;
    const FileDialog fileDialog;
    bool serving = false;
    // The host may delete the editor while a dialog is open: checked when it returns.
    const std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinEditorPanelManager)
};
