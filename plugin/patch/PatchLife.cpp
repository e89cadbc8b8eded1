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

/*  The patch opens once, at the engine's rate: the host's first preparation's
    or, when something needs it before, the rate the engine was made with.
    What the host gave before reaches it in the order the host gave it, after
    the program the host shows when it chose none. A value the patch sets
    while it loads, that program's too, does not override one the host gave.
*/
void PatchLife::openOnce()
{
    auto& instance = parts.instance;
    const auto kept = parts.replay.finish();

    if (! parts.environment.runsPatch())
        return;

    parts.parameters.keepValues();
    addExtraFolder (instance.getEngine());
    addBlockSymbols (instance.getEngine());
    openInRunningEngine();

    // The program the host shows, unless it chose one, is part of the load.
    if (const int shown = parts.programs.getShownFirst(); shown > 0 && kept.programBefore == 0 && (kept.state != nullptr || kept.program == 0))
        instance.sendFloat ("program", (float) shown);

    {
        const TarvelinHostNotifier::ScopedSilence silence (parts.notifier);
        instance.dequeueMessages();
    }
    instance.dequeuePrints();
    parts.parameters.settleValuesAfterFirstLoad (kept.state != nullptr);

    if (kept.programBefore > 0)
        instance.sendFloat ("program", (float) kept.programBefore);

    if (kept.state != nullptr)
        parts.state.giveToPatch (*kept.state, instance.getEngine());

    if (kept.program > 0)
        instance.sendFloat ("program", (float) kept.program);

    parts.work.deliverQueuedMessages();
}

// Once the patch is open the engine is not even waited for: blocks may be running.
void PatchLife::openEarly (Need need)
{
    if (! parts.replay.isKeeping())
        return;

    const EngineWork::ScopedWork work (parts.work);

    if (! parts.replay.isKeeping())
        return;

    earlyNeed = need;
    openOnce();
}

void PatchLife::watchFilesOnceOpen()
{
    const std::lock_guard<std::mutex> lock (watcherLock);

    if (parts.environment.reload && ! parts.replay.isKeeping() && parts.instance.hasPatch() && patchWatcher == nullptr)
        watchFiles();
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
    const bool first = ! preparedBefore.exchange (true);

    // The engine takes the host's rate before the patch opens in it.
    if (parts.replay.isKeeping())
    {
        parts.instance.prepareDsp (parts.processor.getTotalNumInputChannels(), parts.processor.getTotalNumOutputChannels(),
                                   sampleRate, maximumBlockSize);
        openOnce();
    }
    else if (first && sampleRate >= 1.0 && (int) sampleRate != patchLoadRate && parts.instance.hasPatch() && earlyNeed != Need::owner)
    {
        tellRateKept ((int) sampleRate);
    }
}

// What opened the patch early computed its load at the engine's first rate.
void PatchLife::tellRateKept (int hostRate)
{
    const auto rate = " " + std::to_string (hostRate) + " Hz";
    const auto why = earlyNeed == Need::editor                    ? "its editor was opened before the host first prepared it at"
                   : earlyNeed == Need::save                      ? "the host saved its state before it first prepared it at"
                                                                  : "a reload opened it before the host first prepared it at";
    parts.console.addMessage (Level::normal, "tarvelin the patch keeps the sample rate it was opened at, "
                                                 + std::to_string (patchLoadRate) + " Hz: " + why + rate);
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

    // A patch not open yet opens from its files as they are now.
    if (parts.replay.isKeeping())
    {
        openEarly (Need::reload);
        return watchFilesOnceOpen();
    }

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

    if (const int program = parts.programs.getHeardAtLoad(); program > 0)
        newEngine.sendFloat ("program", (float) program);

    juce::XmlElement state (PatchState::tagName);
    parts.state.savePatchData (state);
    parts.state.giveToPatch (state, newEngine);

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
    parts.parameters.sendAllOnNextBlock();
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

// An editor made before the patch opened opens it on its first tick, outside
// JUCE's editor lock, and is built again from it.
void PatchLife::refreshGuiSnapshot()
{
    if (parts.replay.isKeeping())
    {
        openEarly (Need::editor);
        watchFilesOnceOpen();
        rebuildEditor();
    }

    parts.work.publishWorkOffBlocks (*guiSnapshot);
    guiSnapshot->refresh();
}

void PatchLife::logError (const std::string& text)
{
    parts.console.addMessage (Level::error, text);
}

} // namespace tarvelin
