#pragma once

#include "TarvelinBlockFaults.h"
#include "TarvelinBlockHandOver.h"
#include "TarvelinBypassDelay.h"
#include "TarvelinConsole.h"
#include "TarvelinEngineAccess.h"
#include "TarvelinEnvironment.h"
#include "TarvelinHostNotifier.h"
#include "TarvelinLoadMessages.h"
#include "TarvelinLoadReplay.h"
#include "TarvelinPatchWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pd/GuiSnapshot.h>
#include <pd/Instance.h>

#include <readerwriterqueue/readerwriterqueue.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TarvelinAudioParameter;

/*  The plug-in as the host sees it: one engine instance running the patch
    beside the module, with the buses, parameters and programs that the
    configuration declares, and the console where problems are written.

    While the host processes in real time only the audio thread talks to the
    engine: other threads queue their messages for the next block, states are
    saved at the start of a block, and the editor reads what the block
    publishes. The pump delivers at once only while no block can run.
*/
class TarvelinAudioProcessor  : public juce::AudioProcessor,
                                public pd::Instance,
                                public TarvelinConsole<4>
{
public:
    /** A file panel that the patch asks the editor for: its kind
        ("openpanel" or "savepanel") and a starting location, maybe empty.
    */
    using PanelRequest = std::pair<std::string, std::string>;

    /** The environment is the module's; tests give one of their own. It must
        outlive the processor.
    */
    explicit TarvelinAudioProcessor (const TarvelinEnvironment& environment);
    ~TarvelinAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    //==============================================================================
    void receiveNoteOn (int channel, int pitch, int velocity) override;
    void receiveControlChange (int channel, int controller, int value) override;
    void receiveProgramChange (int channel, int program) override;
    void receivePitchBend (int channel, int value) override;
    void receiveAftertouch (int channel, int value) override;
    void receivePolyAftertouch (int channel, int pitch, int value) override;
    void receiveMidiByte (int port, int byte) override;
    void receivePrint (const std::string& line) override;
    void receiveMessage (const std::string& destination, const std::string& selector,
                         const std::vector<pd::Atom>& list) override;
    void processMessages() override;

    //==============================================================================
    /** Takes the oldest file panel the patch asked for; false when none waits. */
    bool dequeuePanelRequest (PanelRequest& request);

    /** What the editor shows of the patch, published by the engine's thread. */
    pd::GuiSnapshot& getGuiSnapshot() noexcept  { return *guiSnapshot; }

    /** Message thread. Opens the patch file again in a new engine instance and
        swaps it in; the configuration is not read again. */
    void reloadPatch();

    /** Message thread: takes the newest published values; when other threads
        have worked on the engine while no block can run, publishes them first.
    */
    void refreshGuiSnapshot();

    /** The configuration this plug-in was made from. */
    const TarvelinEnvironment& getEnvironment() const noexcept  { return environment; }

    juce::String getTrackName() const;
    juce::Colour getTrackColour() const;

    /** Calls the function with every processor of this module that exists now. */
    static void forEachLiveProcessor (const std::function<void (TarvelinAudioProcessor&)>& function);

    static constexpr auto version = "1.0.3";

private:
    /** A patch opened beside the running one, or the one it replaced. */
    struct LoadedPatch
    {
        std::unique_ptr<pd::Engine> engine;
        std::unique_ptr<pd::GuiSnapshot> snapshot;
    };

    static BusesProperties makeBusesProperties (const TarvelinEnvironment& environment);

    TarvelinAudioParameter& getTarvelinParameter (int index) const;
    int getNumTarvelinParameters() const;
    void createParameters();
    void updateLatency (int blockDelay);
    void deliverAtBlockStart (int numSamples);
    void reportGrownDelay (int numSamples);
    void tellGrownDelay (int numSamples, int delay);
    void prepareBypassDelay();
    void reportFault (TarvelinBlockFaults::Fault fault, int first = 0, int second = 0, int third = 0);
    void tellBlockFaults();
    void hearHostRateAtLoad (double sampleRate, int maximumBlockSize);
    void keepParameterValues();
    void setKeptParameterValues();
    void watchPatchFiles();
    void endOpenGestures();
    void describeChannelsToPatch (pd::Engine& target);
    void describeBusToPatch (pd::Engine& target, const Bus& bus, const char* selector);

    LoadedPatch loadPatchBeside();
    void swapInLoadedPatch (LoadedPatch& loaded);
    void hearWhatLoadedPatchSaid();
    void serveReload();
    void rebuildEditor();

    void sendTransport();
    void sendTransportMessage (const char* selector, std::initializer_list<double> values);
    void scheduleHostMidi (const juce::MidiBuffer& hostMidi, int numSamples);
    int placeInBlock (const juce::MidiMessageMetadata& event, int numSamples);
    void passMidiWhileBypassed (juce::MidiBuffer& hostMidi, int numSamples);
    void sendParameters();
    void returnPatchMidi (juce::MidiBuffer& hostMidi);
    void addMidiOutput (const juce::MidiMessage& message);
    void deliverQueuedMessages();
    bool blocksRunInRealTime() const noexcept;
    void serveSaveRequest();
    void savePatchData (juce::XmlElement& state);
    std::chrono::microseconds getBlockWaitLimit (std::chrono::milliseconds shortest) const;

    void handleParameterMessage (const std::vector<pd::Atom>& list);
    void setParameterFromPatch (int index, const std::vector<pd::Atom>& list);
    void changeGestureFromPatch (int index, const std::vector<pd::Atom>& list);
    void requestPanel (const std::string& kind, const std::vector<pd::Atom>& list);
    void saveFromPatch (const std::vector<pd::Atom>& list);
    void askPatchToSave (juce::XmlElement& state);
    void giveStateToPatch (const juce::XmlElement& state, pd::Engine& target);
    std::string cutToPrintable (std::string text);
    void logError (const std::string& text);

    //==============================================================================
    const TarvelinEnvironment& environment;
    std::vector<float> parameterValues;
    std::vector<float> keptParameterValues;   // normalised, with room for all: kept across a reopening
    std::vector<pd::Atom> playheadAtoms;
    juce::MidiBuffer midiOutput;
    TarvelinBypassDelay bypassDelay;
    int currentProgram = 0;
    std::vector<std::string> programNames;
    std::vector<bool> gestureFlags;
    moodycamel::ReaderWriterQueue<PanelRequest> panelRequests { 127 };
    juce::String trackName;
    juce::Colour trackColour;
    mutable std::mutex trackLock;   // the host writes the track's properties on its own threads
    juce::XmlElement* stateBeingSaved = nullptr;
    juce::CriticalSection engineWork;   // held by other threads than the audio one talking to the patch, and over every change of suspension
    TarvelinEngineAccess engineAccess;
    TarvelinBlockHandOver<juce::XmlElement> saveHandOver;
    TarvelinBlockHandOver<LoadedPatch> reloadHandOver;
    std::unique_ptr<pd::GuiSnapshot> guiSnapshot = std::make_unique<pd::GuiSnapshot>();
    std::atomic<int> programChosen { 0 };   // from 1; 0 while the host has chosen none
    std::atomic<bool> guisChangedOffBlocks { false };

    // Hosts call in any order: what the plug-in can't do is told in the console.
    std::atomic<bool> prepared { false };
    std::atomic<bool> preparedBefore { false };
    int patchLoadRate = 0;          // the engine's rate when the patch was opened
    TarvelinLoadReplay loadReplay;
    TarvelinLoadMessages loadMessages { *this };
    TarvelinBlockFaults blockFaults;

    // Near the end, so that it stops telling the host before what it reads goes.
    TarvelinHostNotifier hostNotifier { *this, [this] (int grownBlockSize, int delay) { tellGrownDelay (grownBlockSize, delay); },
                                        [this] { tellBlockFaults(); } };

    // Last, so that it goes first, waiting for a poll that reloads to end.
    std::unique_ptr<TarvelinPatchWatcher> patchWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvelinAudioProcessor)
};
