#pragma once

#include "host/ParameterSet.h"
#include "host/TarvelinConsole.h"
#include "state/PatchState.h"

#include <pd/Atom.h>

#include <readerwriterqueue/readerwriterqueue.h>

#include <string>
#include <utility>
#include <vector>

namespace tarvelin
{

/*  What the patch sends to "tarvelin": parameter values and gestures for the
    host ("param"), file panels for the editor ("openpanel", "savepanel") and
    its part of a state being saved ("save"). A message it can't take is told
    in the console.
*/
class PatchMessages
{
public:
    /** A file panel that the patch asks the editor for: its kind
        ("openpanel" or "savepanel") and a starting location, maybe empty.
    */
    using PanelRequest = std::pair<std::string, std::string>;

    PatchMessages (ParameterSet& parameters, PatchState& state, Console& console) noexcept;

    void receive (const std::string& selector, const std::vector<pd::Atom>& list);

    /** Takes the oldest file panel the patch asked for; false when none waits. */
    bool dequeuePanelRequest (PanelRequest& request);

private:
    void handleParameterMessage (const std::vector<pd::Atom>& list);
    void setParameterFromPatch (int number, const std::vector<pd::Atom>& list);
    void changeGestureFromPatch (int number, const std::vector<pd::Atom>& list);
    void requestPanel (const std::string& kind, const std::vector<pd::Atom>& list);
    void logError (const std::string& text);

    ParameterSet& parameters;
    PatchState& state;
    Console& console;
    moodycamel::ReaderWriterQueue<PanelRequest> panelRequests { 127 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchMessages)
};

} // namespace tarvelin
