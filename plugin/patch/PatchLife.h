#pragma once

#include "TarvelinLoadMessages.h"
#include "TarvelinPatchWatcher.h"
#include "configuration/TarvelinEnvironment.h"
#include "host/EngineWork.h"
#include "host/ParameterSet.h"
#include "host/ProgramList.h"
#include "host/TarvelinBlockHandOver.h"
#include "host/TarvelinHostNotifier.h"
#include "messages/MidiRoute.h"
#include "state/PatchState.h"
#include "state/TarvelinLoadReplay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/GuiSnapshot.h>
#include <pd/Instance.h>

#include <atomic>
#include <memory>

namespace tarvelin
{

/*  The patch's life in its engine: its opening, its opening again at the
    host's rate, its reload beside the running one when its files change, and
    the description of its objects that the editor shows.
*/
class PatchLife
{
public:
    /** What the patch's life works with; all of it outlives this. */
    struct Parts
    {
        juce::AudioProcessor& processor;
        pd::Instance& instance;
        Console& console;
        const TarvelinEnvironment& environment;
        EngineWork& work;
        ParameterSet& parameters;
        ProgramList& programs;
        PatchState& state;
        TarvelinLoadReplay& replay;
        MidiRoute& midi;
        TarvelinHostNotifier& notifier;
    };

    explicit PatchLife (const Parts& parts);
    ~PatchLife();

    /** Opens the patch in the running engine, at the engine's rate, and hears what it says. */
    void open();

    /** Opens the patch again whenever its files change. */
    void watchFiles();

    /** Before the engine is prepared, with the engine's turn. */
    void preparing (double sampleRate, int maximumBlockSize);

    /** Message thread. Opens the patch file again in a new engine instance and
        swaps it in; the configuration is not read again. */
    void reload();

    /** Audio thread, at the start of a block: a reloaded patch that waits to be swapped in. */
    void serveReload()
    {
        if (auto* loaded = reloadHandOver.take())
            swapInOnBlock (*loaded);
    }

    /** What the editor shows of the patch, published by the engine's thread. */
    pd::GuiSnapshot& getGuiSnapshot() noexcept  { return *guiSnapshot; }

    /** Where the engine runs, after a block. */
    void publishGuiSnapshot()  { guiSnapshot->publish (parts.instance); }

    /** Message thread: takes the newest published values; when other threads
        have worked on the engine while no block can run, publishes them first.
    */
    void refreshGuiSnapshot();

private:
    /** A patch opened beside the running one, or the one it replaced. */
    struct LoadedPatch
    {
        std::unique_ptr<pd::Engine> engine;
        std::unique_ptr<pd::GuiSnapshot> snapshot;
    };

    void addExtraFolder (pd::Engine& engine);
    void addBlockSymbols (pd::Engine& engine);
    void openInRunningEngine();
    void hearHostRateAtLoad (double sampleRate, int maximumBlockSize);
    LoadedPatch loadPatchBeside();
    void swapInLoadedPatch (LoadedPatch& loaded);
    void swapInOnBlock (LoadedPatch& loaded);
    void hearWhatLoadedPatchSaid();
    void rebuildEditor();
    void logError (const std::string& text);

    const Parts parts;
    std::atomic<bool> preparedBefore { false };
    int patchLoadRate = 0;   // the engine's rate when the patch was opened
    TarvelinLoadMessages loadMessages { parts.console };
    TarvelinBlockHandOver<LoadedPatch> reloadHandOver;
    std::unique_ptr<pd::GuiSnapshot> guiSnapshot = std::make_unique<pd::GuiSnapshot>();

    // Last, so that it goes first, waiting for a poll that reloads to end.
    std::unique_ptr<TarvelinPatchWatcher> patchWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchLife)
};

} // namespace tarvelin
