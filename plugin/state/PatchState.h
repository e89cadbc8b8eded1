#pragma once

#include "TarvelinLoadReplay.h"
#include "host/EngineWork.h"
#include "host/ParameterSet.h"
#include "host/TarvelinBlockHandOver.h"
#include "host/TarvelinConsole.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/Instance.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvelin
{

/*  The plug-in's state as the host saves and restores it: the parameters'
    values and what the patch saves ("save" asks it, its "save" messages
    answer, "load" gives it back).

    While blocks run, the next one asks the patch, so that the audio goes on;
    when none comes in time, or none can, the saving thread asks it. Restoring
    suspends processing while the patch gets its "load" messages; before the
    patch opens, the state waits for it (TarvelinLoadReplay).
*/
class PatchState
{
public:
    /** openPatch opens the patch when a save needs it before the host's
        first preparation; the caller holds the engine work lock.
    */
    PatchState (pd::Instance& instance, EngineWork& work, ParameterSet& parameters, TarvelinLoadReplay& replay,
                Console& console, std::function<void()> openPatch);

    /** The host's thread. */
    void save (juce::MemoryBlock& destData);
    void restore (const void* data, int sizeInBytes);

    /** What the patch saves, added to the state; the caller holds the engine work lock. */
    void savePatchData (juce::XmlElement& state);

    /** Audio thread, at the start of a block: a save that waits for one. */
    void serveSaveRequest()
    {
        if (auto* state = saveHandOver.take())
            saveOnBlock (*state);
    }

    /** The patch's "save" message: a list for the state being saved. */
    void saveFromPatch (const std::vector<pd::Atom>& list);

    /** Each saved list goes back to the patch of that engine, in its order, on "load". */
    void giveToPatch (const juce::XmlElement& state, pd::Engine& target);

    static constexpr auto tagName = "TarvelinSettings";

private:
    bool saveRestoredPatchData (juce::XmlElement& state);
    void askPatchToSave (juce::XmlElement& state);
    void saveOnBlock (juce::XmlElement& state);
    std::string cutToPrintable (std::string text);
    void logError (const std::string& text);

    pd::Instance& instance;
    EngineWork& work;
    ParameterSet& parameters;
    TarvelinLoadReplay& replay;
    Console& console;
    const std::function<void()> openPatch;
    juce::XmlElement* stateBeingSaved = nullptr;
    TarvelinBlockHandOver<juce::XmlElement> saveHandOver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchState)
};

} // namespace tarvelin
