#include "PatchLife.h"

#include "editor/TarvelinEditor.h"
#include "host/BusLayouts.h"

#include <pd/Patch.h>

namespace tarvelin
{

namespace
{
    using Level = TarvelinConsoleLevel;

    // A reload that no block takes in time swaps on the calling thread, and a
    // block that comes meanwhile is silent: it waits longer, as a person asked for it.
    constexpr std::chrono::milliseconds shortestReloadWait { 500 };
}

PatchLife::PatchLife (const Parts& partsToUse)  : parts (partsToUse)
{
}

PatchLife::~PatchLife() = default;

void PatchLife::addExtraFolder (pd::Engine& engine)
{
    if (const auto extra = parts.environment.getPdExtraDirectory(); juce::File (extra).isDirectory())
        engine.addStandardPath (extra);
}

// Each engine has its own symbols: those the blocks send are made here, not on the audio thread.
void PatchLife::addBlockSymbols (pd::Engine& engine)
{
    engine.addSymbols ({ "playhead", "playing", "recording", "looping", "edittime", "framerate",
                         "bpm", "lastbar", "timesig", "position", "param" });
}

void PatchLife::openInRunningEngine()
{
    parts.instance.openPatch (parts.environment.patchDirectory, parts.environment.patchName);
    guiSnapshot->describe (parts.instance.getPatch());
    patchLoadRate = parts.instance.getEngineSampleRate();
}

void PatchLife::open()
{
    addExtraFolder (parts.instance.getEngine());
    addBlockSymbols (parts.instance.getEngine());
    loadMessages.openingStarts();
    openInRunningEngine();
    parts.instance.dequeueMessages();
    parts.instance.dequeuePrints();
    loadMessages.openingEnded();
}

// What the console says of the files lets an author see what is watched.
void PatchLife::watchFiles()
{
    const auto& environment = parts.environment;
    const juce::File patchFile (juce::File (environment.patchDirectory).getChildFile (environment.patchName));
    const juce::File configurationFile (environment.configurationFile);
    const auto folder = patchFile.getParentDirectory();
    auto& console = parts.console;

    TarvelinPatchWatcher::Callbacks callbacks;
    callbacks.patchChanged = [this, &console, folder] (const juce::File& changed)
    {
        console.addMessage (Level::all, "tarvelin " + changed.getRelativePathFrom (folder).toStdString() + " changed");
        reload();
    };
    callbacks.watching = [&console, folder] (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getRelativePathFrom (folder));

        console.addMessage (Level::all, "tarvelin watching " + names.joinIntoString (", ").toStdString());
    };
    callbacks.configurationChanged = [&console, configurationFile]
    {
        console.addMessage (Level::normal, "tarvelin " + configurationFile.getFileName().toStdString()
                                               + " changed: the host must load the plug-in again to apply it");
    };

    patchWatcher = std::make_unique<TarvelinPatchWatcher> (patchFile, configurationFile, std::move (callbacks));
    patchWatcher->start();
}

// A preparation without a rate is no host's rate to hear.
void PatchLife::preparing (double sampleRate, int maximumBlockSize)
{
    if (sampleRate >= 1.0 && ! preparedBefore.exchange (true))
        hearHostRateAtLoad (sampleRate, maximumBlockSize);
}

/*  The patch was opened before the host's rate was known. When the first
    preparation's rate is another, the patch is opened again at that rate, so
    that what it computes at load ([samplerate~], tables, delays) is right. It
    is given again what the host gave it before, and the parameters keep their
    values; the console forgets what the first opening said, so that each load
    message shows once, as the new rate gives it. An open editor shows the old
    patch's objects: the patch then keeps its rate.
*/
void PatchLife::hearHostRateAtLoad (double sampleRate, int maximumBlockSize)
{
    auto& instance = parts.instance;
    const int hostRate = (int) sampleRate;
    const auto kept = parts.replay.finish();

    if (! instance.hasPatch() || hostRate == patchLoadRate)
        return;

    if (parts.processor.getActiveEditor() != nullptr)
    {
        parts.console.addMessage (Level::normal, "tarvelin the patch keeps the sample rate it was opened at, " + std::to_string (patchLoadRate)
                                                     + " Hz: its editor was open when the host first prepared it at " + std::to_string (hostRate) + " Hz");
        return;
    }

    // Called by the preparation, which already holds the engine.
    parts.work.deliverQueuedMessages();
    parts.parameters.keepValues();
    parts.parameters.endOpenGestures();

    // The host keeps its values: what the patch sets while it loads again is not told.
    const TarvelinHostNotifier::ScopedSilence silence (parts.notifier);
    loadMessages.forgetOpening();
    instance.closePatch();
    instance.prepareDsp (parts.processor.getTotalNumInputChannels(), parts.processor.getTotalNumOutputChannels(), sampleRate, maximumBlockSize);
    openInRunningEngine();
    parts.console.addMessage (Level::all, "tarvelin the patch is opened again at the host's sample rate, " + std::to_string (patchLoadRate) + " Hz");
    instance.dequeueMessages();

    if (kept.state != nullptr)
        parts.state.giveToPatch (*kept.state, instance.getEngine());

    if (kept.program > 0)
        instance.sendFloat ("program", (float) kept.program);

    instance.dequeueMessages();
    parts.parameters.setKeptValues();
}

//==============================================================================
/*  The new patch opens in an engine of its own beside the running one, gets
    what the old one saves and the parameters' values, and replaces it at the
    start of a block; the old engine is closed here. A patch that cannot be
    opened changes nothing. While no block can run the swap is done here.
*/
void PatchLife::reload()
{
    if (! parts.environment.runsPatch())
        return logError ("tarvelin reload: the plug-in runs no patch");

    auto& work = parts.work;
    const juce::ScopedLock lock (work.getLock());
    auto loaded = loadPatchBeside();
    parts.instance.filePrintFragments (loaded.engine->takeKeptPrints());

    if (! loaded.engine->hasPatch())
        return logError (parts.processor.getName().toStdString() + ": " + parts.environment.patchName
                         + " could not be opened: the patch running is kept");

    const int loadRate = loaded.engine->getEngineSampleRate();

    if (! (work.blocksRunInRealTime() && reloadHandOver.doInNextBlock (loaded, work.getBlockWaitLimit (shortestReloadWait))))
    {
        const TarvelinEngineAccess::Turn turn (work.getAccess());
        swapInLoadedPatch (loaded);
        work.noteWorkOffBlocks();
    }

    patchLoadRate = loadRate;

    // No reader may be left on the old patch's objects once it closes; the
    // queues have one producer, the new engine's thread.
    rebuildEditor();
    loaded.engine->keepWhatPatchSends();
    loaded.engine->closePatch();
    parts.instance.filePrintFragments (loaded.engine->takeKeptPrints());
    loaded = {};
    parts.console.addMessage (Level::normal, parts.processor.getName().toStdString() + ": reloaded");
}

// The caller holds the engine work lock: the old patch saves through a block.
PatchLife::LoadedPatch PatchLife::loadPatchBeside()
{
    auto& instance = parts.instance;
    LoadedPatch loaded { instance.createEngineBeside(), std::make_unique<pd::GuiSnapshot>() };
    auto& newEngine = *loaded.engine;

    addExtraFolder (newEngine);
    newEngine.openPatch (parts.environment.patchDirectory, parts.environment.patchName);

    if (! newEngine.hasPatch())
        return loaded;

    loaded.snapshot->describe (instance.getPatch (newEngine));

    addBlockSymbols (newEngine);

    if (preparedBefore)
        BusLayouts::describeToPatch (parts.processor, newEngine);

    if (const int program = parts.programs.getChosen(); program > 0)
        newEngine.sendFloat ("program", (float) program);

    juce::XmlElement state (PatchState::tagName);
    parts.state.savePatchData (state);
    parts.state.giveToPatch (state, newEngine);

    // The patch opened again at the host's first rate gets the same.
    if (! preparedBefore)
        parts.replay.stateRestored (state);

    newEngine.sendNumberedFloats ("param", parts.parameters.getScaledValues());
    return loaded;
}

void PatchLife::swapInOnBlock (LoadedPatch& loaded)
{
    swapInLoadedPatch (loaded);
    reloadHandOver.finish();
}

/*  Where the engine runs, at the start of a block: what the old patch said
    and its MIDI still waiting for a later block leave first, its open
    gestures end, and the new engine goes on with its audio stream.
*/
void PatchLife::swapInLoadedPatch (LoadedPatch& loaded)
{
    parts.instance.dequeueMessages();
    parts.midi.releaseWaitingPatchMidi();
    parts.parameters.endOpenGestures();
    loaded.engine = parts.instance.swapEngine (std::move (loaded.engine));
    std::swap (guiSnapshot, loaded.snapshot);
    hearWhatLoadedPatchSaid();
}

// What the new patch sent while it loaded is handled now; its parameters are
// set silently and set back, and its gestures end unseen: the host keeps its values.
void PatchLife::hearWhatLoadedPatchSaid()
{
    parts.parameters.keepValues();
    {
        const TarvelinHostNotifier::ScopedSilence silence (parts.notifier);
        parts.instance.dequeueMessages();
        parts.parameters.endOpenGestures();
    }
    parts.parameters.setKeptValues();
}

// The editor builds its components again from the new patch's description.
void PatchLife::rebuildEditor()
{
    if (auto* editor = dynamic_cast<TarvelinEditor*> (parts.processor.getActiveEditor()))
        editor->rebuildFromPatch();
}

void PatchLife::refreshGuiSnapshot()
{
    parts.work.publishWorkOffBlocks (*guiSnapshot);
    guiSnapshot->refresh();
}

void PatchLife::logError (const std::string& text)
{
    parts.console.addMessage (Level::error, text);
}

} // namespace tarvelin
