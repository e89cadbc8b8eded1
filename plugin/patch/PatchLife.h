#pragma once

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
#include <mutex>

namespace tarvelin
{

/*  The patch's life in its engine: its one opening, at the host's first
    preparation or when something needs it before, its reload beside the
    running one when its files change, and the description of its objects
    that the editor shows. A host that only asks what the configuration
    answers (a scan) opens no patch.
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

    /** What needs the open patch before the host's first preparation. */
    enum class Need { editor, save, reload, owner };

    /** Opens the patch now, at the engine's rate, unless it is open already. */
    void openEarly (Need need);

    /** Outside the engine work lock, which a reload takes: watches the open
        patch's files, when the configuration asks and none are watched yet.
    */
    void watchFilesOnceOpen();

    /** Before the engine is prepared, with the engine's turn: the first
        preparation opens the patch at its rate. */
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
    void openOnce();
    void watchFiles();
    void tellRateKept (int hostRate);
    LoadedPatch loadPatchBeside();
    void swapInLoadedPatch (LoadedPatch& loaded);
    void swapInOnBlock (LoadedPatch& loaded);
    void hearWhatLoadedPatchSaid();
    void rebuildEditor();
    void logError (const std::string& text);

    const Parts parts;
    std::atomic<bool> preparedBefore { false };
    int patchLoadRate = 0;   // the engine's rate when the patch was opened
    Need earlyNeed = Need::editor;   // what opened it before the first preparation
    std::mutex watcherLock;
    TarvelinBlockHandOver<LoadedPatch> reloadHandOver;
    std::unique_ptr<pd::GuiSnapshot> guiSnapshot = std::make_unique<pd::GuiSnapshot>();

    // Last, so that it goes first, waiting for a poll that reloads to end.
    std::unique_ptr<TarvelinPatchWatcher> patchWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchLife)
};

} // namespace tarvelin
