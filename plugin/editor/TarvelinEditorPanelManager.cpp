/*
 * Takes the panel requests from the processor one by one, shows a dialog for each and queues the
 * chosen path back for the patch. A dialog runs its own event loop, in which this object may be
 * asked to serve again or be deleted. One flag turns the nested calls away, and another, shared
 * with the running loop, outlives the object and tells that loop to stop.
 */
#include "TarvelinEditorPanelManager.h"
#include "host/TarvelinAudioProcessor.h"
#include "configuration/TarvelinUtf8.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
    using Browser = juce::FileBrowserComponent;

    constexpr auto title = "Open...";
    constexpr int openFlags = Browser::openMode | Browser::canSelectFiles;
    constexpr int saveFlags = Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;

    // The kinds of request, each answered to the receiver of its own name.
    constexpr std::pair<const char*, int> panelKinds[]
    {
        { "openpanel", openFlags },
        { "savepanel", saveFlags }
    };

    // A relative location is read against the working directory, as juce::File
    // would, without its assertion; no location leaves the place to the dialog.
    juce::File startingPlace (const std::string& location)
    {
        if (location.empty())
            return {};

        return juce::File::getCurrentWorkingDirectory().getChildFile (toJuceString (location));
    }
}

//==============================================================================
TarvelinEditorPanelManager::TarvelinEditorPanelManager (TarvelinAudioProcessor& processorToUse,
                                                        FileDialog fileDialogToUse)
    : processor (processorToUse),
      fileDialog (std::move (fileDialogToUse))
{
}

TarvelinEditorPanelManager::~TarvelinEditorPanelManager()
{
    *alive = false;
}

void TarvelinEditorPanelManager::processRequests()
{
    // Requests left by a nested call are not lost: the outer loop below goes on until the queue is
    // empty.
    if (serving)
        return;

    serving = true;
    // This copy keeps the flag itself in existence after the destructor has released the member.
    const auto stillAlive = alive;
    TarvelinAudioProcessor::PanelRequest request;

    while (processor.dequeuePanelRequest (request))
    {
        const auto panel = std::find_if (std::begin (panelKinds), std::end (panelKinds),
                                         [&request] (const auto& entry) { return request.first == entry.first; });

        // The request is already out of the queue, so one of an unknown kind is dropped.
        if (panel == std::end (panelKinds))
            continue;

        const auto chosen = fileDialog (startingPlace (request.second), panel->second);

        // Once the object is gone no member may be touched, so serving is not even reset.
        if (! *stillAlive)
            return;

        if (chosen != juce::File())
            processor.enqueueMessages (panel->first, chosen.getFullPathName().toStdString(), {});
    }

    serving = false;
}

juce::File TarvelinEditorPanelManager::showNativeDialog (const juce::File& start, int flags)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return {};

    juce::FileChooser chooser (title, start, {}, true);
    return chooser.showDialog (flags, nullptr) ? chooser.getResult() : juce::File();
}

